/*
 * Builds two windows over one PackagePreview: a table of all its rows, and a dialog with the
 * details of a single row. PackagePreviewWindow owns the preview, the thumbnail loader and the
 * model, and lends the first two to the dialog it opens. Both windows first ask the loader for a
 * picture and then listen to its loaded signal to fill in what was not ready. A new check runs on
 * the preview first, and the table, the summary and the check window then read the result from it.
 */
#include "app/package_preview_window.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "qt/qt_text.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

constexpr int kThumbnail = 56;
constexpr int kPicture = 120;

// The table starts with no rows, so callers must call setRowCount() before SetRow(), which places
// items only in rows that exist.
QTableWidget* Table(const QStringList& captions, const char* accessibleName, QWidget* parent) {
  auto* table = new QTableWidget(0, static_cast<int>(captions.size()), parent);
  table->setHorizontalHeaderLabels(captions);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setAccessibleName(QtText(accessibleName));
  return table;
}

void SetRow(QTableWidget* table, int row, const QStringList& cells) {
  // The table takes ownership of each item, and setting a cell again deletes the item it held.
  for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QString PathText(const std::filesystem::path& file) { return QString::fromStdString(file.string()); }

}  // namespace

// Copies everything it shows into widgets while it is being built, and keeps no reference to the
// preview. Only the loader is kept, for pictures that arrive later.
PackageItemWindow::PackageItemWindow(const PackagePreview& preview, std::size_t row, ThumbnailLoader& thumbnails,
                                     QWidget* parent)
    : QDialog(parent),
      m_thumbnails(thumbnails),
      m_pictures(new QListWidget(this)),
      m_skus(Table({QtText("销售属性"), QtText("价格"), QtText("库存"), QtText("商家编码")}, "SKU表", this)),
      m_properties(Table({QtText("属性ID"), QtText("值ID"), QtText("名称")}, "宝贝属性", this)),
      m_description(new QWebEngineView(this)) {
  // at() throws std::out_of_range for a row past the end; openRow() checks the range before it
  // gets here.
  const PreviewRow& line = preview.rows().at(row);
  setWindowTitle(QtText(std::string(kItemWindowTitle) + " " + line.itemId));
  resize(1100, 760);
  const PreviewDetail detail = preview.detail(row);

  auto* title = new QLabel(QtText(line.title), this);
  title->setAccessibleName(QtText("标题"));
  title->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* problems = new QLabel(this);
  QStringList problemLines;
  for (const std::string& problem : line.problems) problemLines << QtText(problem);
  problems->setText(problemLines.isEmpty() ? QtText("没有发现问题") : problemLines.join("\n"));
  problems->setAccessibleName(QtText("问题"));
  problems->setWordWrap(true);

  m_pictures->setViewMode(QListView::IconMode);
  m_pictures->setIconSize(QSize(kPicture, kPicture));
  m_pictures->setFlow(QListView::LeftToRight);
  m_pictures->setWrapping(false);
  // Leaves room under the 120 pixel icon for the caption and a scroll bar: 120 + 48 = 168 pixels.
  m_pictures->setFixedHeight(kPicture + 48);
  m_pictures->setAccessibleName(QtText("图片"));
  for (const PreviewPicture& picture : detail.pictures) {
    auto* item = new QListWidgetItem(QtText(picture.main ? "主图" : "销售属性图"), m_pictures);
    // A picture with no local file shows its address instead of a path.
    item->setToolTip(picture.file.empty() ? QtText(picture.address) : PathText(picture.file));
    // The path is kept in the item as the key by which pictureLoaded() finds it, so it must be
    // made by the same conversion as the name given to the loader.
    item->setData(Qt::UserRole, PathText(picture.file));
    const QImage image = m_thumbnails.thumbnail(PathText(picture.file));
    if (!image.isNull()) item->setIcon(QPixmap::fromImage(image));
  }
  connect(&m_thumbnails, &ThumbnailLoader::loaded, this, &PackageItemWindow::pictureLoaded);

  m_skus->setRowCount(static_cast<int>(detail.skus.size()));
  for (int r = 0; r < static_cast<int>(detail.skus.size()); ++r) {
    const PreviewSku& sku = detail.skus[static_cast<std::size_t>(r)];
    SetRow(m_skus, r, {QtText(sku.properties), QtText(sku.price), QtText(sku.stock), QtText(sku.code)});
  }
  m_properties->setRowCount(static_cast<int>(detail.properties.size()));
  for (int r = 0; r < static_cast<int>(detail.properties.size()); ++r) {
    const PreviewProperty& p = detail.properties[static_cast<std::size_t>(r)];
    SetRow(m_properties, r, {QtText(p.pid), QtText(p.vid), QtText(p.text)});
  }

  // The description is the marketplace's HTML: shown, never run.
  QWebEngineSettings* settings = m_description->settings();
  // The settings are made before setHtml() so that the page already loads under them.
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  m_description->setAccessibleName(QtText("宝贝描述"));
  // Relative picture names resolve against the package file's folder. The closing slash matters:
  // with base /d/p/ the name x/1.jpg becomes /d/p/x/1.jpg, but with base /d/p the last part would
  // be dropped and give /d/x/1.jpg.
  m_description->setHtml(QtText(detail.html), QUrl::fromLocalFile(PathText(preview.csv().parent_path()) + "/"));

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QtText("销售属性与库存："), left));
  leftLayout->addWidget(m_skus, 2);
  leftLayout->addWidget(new QLabel(QtText("宝贝属性："), left));
  leftLayout->addWidget(m_properties, 1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(m_description);
  // Index 1 is the description, which takes the extra width when the window grows.
  splitter->setStretchFactor(1, 2);

  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close->button(QDialogButtonBox::Close)->setText(QtText("关闭"));
  // The Close button has the reject role, so a click arrives as rejected, not accepted.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(problems);
  layout->addWidget(m_pictures);
  layout->addWidget(splitter, 1);
  layout->addWidget(close);
}

// Runs for every file the shared loader finishes, including those only the table uses. The loop
// does not stop at the first match, because one file may stand in several items.
void PackageItemWindow::pictureLoaded(const QString& file) {
  for (int i = 0; i < m_pictures->count(); ++i) {
    QListWidgetItem* item = m_pictures->item(i);
    if (item->data(Qt::UserRole).toString() != file) continue;
    const QImage image = m_thumbnails.thumbnail(file);
    if (!image.isNull()) item->setIcon(QPixmap::fromImage(image));
  }
}

// The model is given references to the preview and the loader, so both must be constructed before
// it. Members are constructed in the order the class declares them, not in the order written here,
// so that order must be kept in the header.
PackagePreviewWindow::PackagePreviewWindow(const std::filesystem::path& csv, const PackageCheckOptions& options,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_preview(PackagePreview::Open(csv, options)),
      m_thumbnails(QSize(kPicture, kPicture)),
      m_model(std::make_unique<PackagePreviewModel>(m_preview, m_thumbnails)),
      m_summary(new QLabel(this)),
      m_table(new QTableView(this)),
      m_openRow(new QPushButton(QtText(kOpenRowButton), this)),
      m_check(new QPushButton(QtText(kCheckButton), this)) {
  // Closing the window deletes it, so it must be created with new and not on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QtText(std::string(kPreviewWindowTitle) + " - " + PathToGbk(csv.filename())));
  resize(1000, 640);
  m_summary->setAccessibleName(QtText("检查结果"));
  m_summary->setWordWrap(true);
  m_table->setModel(m_model.get());
  m_table->setAccessibleName(QtText("数据包的宝贝"));
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setIconSize(QSize(kThumbnail, kThumbnail));
  // Row height is 56 + 4 = 60 pixels, and the picture column below is 56 + 12 = 68 wide.
  m_table->verticalHeader()->setDefaultSectionSize(kThumbnail + 4);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setColumnWidth(static_cast<int>(PreviewColumn::Picture), kThumbnail + 12);
  m_table->setColumnWidth(static_cast<int>(PreviewColumn::Title), 360);
  for (PreviewColumn c :
       {PreviewColumn::TitleBytes, PreviewColumn::Price, PreviewColumn::Quantity, PreviewColumn::Skus})
    m_table->setColumnWidth(static_cast<int>(c), 70);
  connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) { openRow(index.row()); });
  connect(m_openRow, &QPushButton::clicked, this, [this] {
    const QModelIndex current = m_table->currentIndex();
    // With no current row the first one is opened; for an empty package openRow() refuses row 0.
    openRow(current.isValid() ? current.row() : 0);
  });
  connect(m_check, &QPushButton::clicked, this, &PackagePreviewWindow::checkAgain);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_summary, 1);
  buttons->addWidget(m_check);
  buttons->addWidget(m_openRow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table, 1);
  layout->addLayout(buttons);
  m_openRow->setEnabled(!m_preview.rows().empty());
  m_check->setEnabled(m_preview.readable());
  showSummary();
}

PackagePreviewWindow::~PackagePreviewWindow() {
  // The views go before the model and the loader they read.
  delete m_item;
  // The table is a child widget and is deleted by the QWidget base, after the members are gone.
  // Detaching it here keeps it from being attached to the model when m_model is destroyed.
  m_table->setModel(nullptr);
}

void PackagePreviewWindow::showSummary() {
  const QString text = QtText(m_preview.summary());
  m_summary->setText(text);
  m_summary->setAccessibleDescription(text);
}

// Keeps at most one row window: opening another row replaces the one before. A row outside the
// preview is ignored and leaves the open window alone.
void PackagePreviewWindow::openRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_preview.rows().size())) return;
  // Deleting emits destroyed at once, so the handler below clears m_item before the new window is
  // assigned. Deleting null does nothing.
  delete m_item;
  m_item = new PackageItemWindow(m_preview, static_cast<std::size_t>(row), m_thumbnails, this);
  m_item->setAttribute(Qt::WA_DeleteOnClose);
  connect(m_item, &QObject::destroyed, this, [this, item = m_item] {
    // The captured pointer is only compared, never followed. The test keeps the end of an older
    // window from clearing the pointer to a newer one.
    if (m_item == item) m_item = nullptr;
  });
  m_item->show();
}

// The recheck must come first, since the model and the summary read their texts from the preview.
void PackagePreviewWindow::checkAgain() {
  m_preview.recheck();
  m_model->problemsChanged();
  showSummary();
  // Built at the first check and then reused: closing only hides this dialog, as it lacks
  // WA_DeleteOnClose.
  if (m_checkWindow == nullptr) {
    m_checkWindow = new QDialog(this);
    m_checkWindow->setWindowTitle(QtText(kCheckWindowTitle));
    m_checkWindow->resize(760, 420);
    m_checkLines = new QPlainTextEdit(m_checkWindow);
    m_checkLines->setReadOnly(true);
    m_checkLines->setAccessibleName(QtText("检查结果"));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, m_checkWindow);
    close->button(QDialogButtonBox::Close)->setText(QtText("关闭"));
    connect(close, &QDialogButtonBox::rejected, m_checkWindow, &QDialog::reject);
    auto* layout = new QVBoxLayout(m_checkWindow);
    layout->addWidget(m_checkLines);
    layout->addWidget(close);
  }
  QStringList text;
  for (const std::string& line : m_preview.problemLines()) text << QtText(line);
  text << QtText(m_preview.summary());
  m_checkLines->setPlainText(text.join("\n"));
  m_checkWindow->show();
  // The dialog may already be open behind another window, where show() alone changes nothing.
  m_checkWindow->raise();
}

}  // namespace jhc
