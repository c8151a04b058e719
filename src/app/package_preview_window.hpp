#pragma once
// The package preview: a window over one package, read and checked by the
// core (PackagePreview), its rows in a table with thumbnails that fill in as
// they are read, "检查" to check it again, and a row opened in a window of
// its own with its pictures, SKU table, category properties and the
// description as the web engine renders it from the local pictures.
// Read-only: nothing here changes the package.
#include <QDialog>
#include <QWidget>
#include <memory>

#include "app/package_preview_model.hpp"
#include "app/thumbnail_loader.hpp"
#include "package/package_preview.hpp"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QWebEngineView;

namespace jhc {

inline constexpr const char* kPreviewWindowTitle = "数据包预览";
inline constexpr const char* kOpenPackageMenuText = "打开数据包…";
inline constexpr const char* kItemWindowTitle = "宝贝详情";
inline constexpr const char* kOpenRowButton = "查看宝贝";
inline constexpr const char* kCheckButton = "检查";
inline constexpr const char* kCheckWindowTitle = "数据包检查";

// One row opened.
class PackageItemWindow final : public QDialog {
  Q_OBJECT
 public:
  PackageItemWindow(const PackagePreview& preview, std::size_t row, ThumbnailLoader& thumbnails,
                    QWidget* parent = nullptr);

  QListWidget* pictures() const { return m_pictures; }
  QTableWidget* skuTable() const { return m_skus; }
  QTableWidget* propertyTable() const { return m_properties; }
  QWebEngineView* description() const { return m_description; }

 private:
  void pictureLoaded(const QString& file);

  ThumbnailLoader& m_thumbnails;
  QListWidget* m_pictures;
  QTableWidget* m_skus;
  QTableWidget* m_properties;
  QWebEngineView* m_description;
};

class PackagePreviewWindow final : public QWidget {
  Q_OBJECT
 public:
  // Reads and checks the package (the Windows folder as the seller set it).
  PackagePreviewWindow(const std::filesystem::path& csv, const PackageCheckOptions& options, QWidget* parent = nullptr);
  ~PackagePreviewWindow() override;

  const PackagePreview& preview() const { return m_preview; }
  PackagePreviewModel* model() const { return m_model.get(); }
  QTableView* table() const { return m_table; }
  QLabel* summaryLabel() const { return m_summary; }
  QPushButton* openRowButton() const { return m_openRow; }
  QPushButton* checkButton() const { return m_check; }
  ThumbnailLoader& thumbnails() { return m_thumbnails; }
  // The row window last opened, while it is open.
  PackageItemWindow* itemWindow() const { return m_item; }
  // The lines of the last "检查", once it was pressed.
  QPlainTextEdit* checkLines() const { return m_checkLines; }

  // Opens the row in its window.
  void openRow(int row);
  // Checks the package again and shows every line with the summary.
  void checkAgain();

 private:
  void showSummary();

  PackagePreview m_preview;
  ThumbnailLoader m_thumbnails;
  std::unique_ptr<PackagePreviewModel> m_model;
  QLabel* m_summary;
  QTableView* m_table;
  QPushButton* m_openRow;
  QPushButton* m_check;
  PackageItemWindow* m_item = nullptr;
  QDialog* m_checkWindow = nullptr;
  QPlainTextEdit* m_checkLines = nullptr;
};

}  // namespace jhc
