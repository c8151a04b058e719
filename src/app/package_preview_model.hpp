#pragma once
// The rows of a package preview as a Qt table model: the first main picture
// as a thumbnail, the title, its length in bytes, price, quantity, SKU count
// and the check's problems. Read-only; it only shows the core's PreviewRow
// values and fills each thumbnail in when the loader has read it.
#include <QAbstractTableModel>

#include "app/thumbnail_loader.hpp"
#include "package/package_preview.hpp"

namespace jhc {

enum class PreviewColumn { Picture, Title, TitleBytes, Price, Quantity, Skus, Problems };
inline constexpr int kPreviewColumnCount = 7;

class PackagePreviewModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  PackagePreviewModel(const PackagePreview& preview, ThumbnailLoader& thumbnails, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The preview's problems changed (a new check): every problem cell again.
  void problemsChanged();

 private:
  void pictureLoaded(const QString& file);

  const PackagePreview& m_preview;
  ThumbnailLoader& m_thumbnails;
  QHash<QString, QList<int>> m_rowsOfPicture;
};

// The column captions (GBK).
const char* PreviewColumnCaption(PreviewColumn column);

}  // namespace jhc
