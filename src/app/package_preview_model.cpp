/*
 * Presents the rows of a package preview as table cells and headers without copying them. Each
 * data() call reads the current PreviewRow through m_preview, so a new check needs only
 * problemsChanged() to repaint. Pictures arrive later: data() asks the loader, gets a null image
 * at first, and pictureLoaded() has the cell asked for again. The preview and the loader are held
 * by reference and must outlive the model.
 */
#include "app/package_preview_model.hpp"

#include <QPixmap>

#include "qt/qt_text.hpp"

namespace jhc {

const char* PreviewColumnCaption(PreviewColumn column) {
  switch (column) {
    case PreviewColumn::Picture:
      return "主图";
    case PreviewColumn::Title:
      return "标题";
    case PreviewColumn::TitleBytes:
      return "标题字节";
    case PreviewColumn::Price:
      return "价格";
    case PreviewColumn::Quantity:
      return "数量";
    case PreviewColumn::Skus:
      return "SKU数";
    case PreviewColumn::Problems:
      return "问题";
  }
  return "";
}

// Builds an index from picture path to row numbers once, here, so pictureLoaded() need not search
// the rows. If rows 0 and 3 share a file, its entry is {0, 3}. Rows without a thumbnail are left
// out.
PackagePreviewModel::PackagePreviewModel(const PackagePreview& preview, ThumbnailLoader& thumbnails, QObject* parent)
    : QAbstractTableModel(parent), m_preview(preview), m_thumbnails(thumbnails) {
  const auto& rows = m_preview.rows();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& file = rows[static_cast<std::size_t>(r)].thumbnail;
    if (!file.empty()) m_rowsOfPicture[QString::fromStdString(file.string())].append(r);
  }
  connect(&m_thumbnails, &ThumbnailLoader::loaded, this, &PackagePreviewModel::pictureLoaded);
}

int PackagePreviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_preview.rows().size());
}

int PackagePreviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kPreviewColumnCount;
}

QVariant PackagePreviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kPreviewColumnCount) return {};
  const PreviewRow& row = m_preview.rows()[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<PreviewColumn>(index.column());
  if (role == Qt::DecorationRole && column == PreviewColumn::Picture) {
    if (row.thumbnail.empty()) return {};
    const QImage image = m_thumbnails.thumbnail(QString::fromStdString(row.thumbnail.string()));
    if (image.isNull()) return {};
    return QPixmap::fromImage(image);
  }
  // Title and problems stay out of this branch and get an empty QVariant below, which leaves the
  // view's default alignment.
  if (role == Qt::TextAlignmentRole && column != PreviewColumn::Title && column != PreviewColumn::Problems)
    return QVariant(Qt::AlignCenter);
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (column) {
    case PreviewColumn::Picture: {
      if (role == Qt::ToolTipRole) return QString::fromStdString(row.thumbnail.string());
      if (row.thumbnail.empty()) return QtText("无");
      const QString file = QString::fromStdString(row.thumbnail.string());
      // Empty text means the picture is neither missing nor known to be unreadable, so it may
      // still be loading.
      return m_thumbnails.failed(file) ? QtText("读不出") : QString();
    }
    case PreviewColumn::Title:
      return QtText(row.title);
    case PreviewColumn::TitleBytes:
      return QString::number(row.titleBytes);
    case PreviewColumn::Price:
      return QtText(row.price);
    case PreviewColumn::Quantity:
      return QtText(row.quantity);
    case PreviewColumn::Skus:
      return QString::number(row.skuCount);
    case PreviewColumn::Problems: {
      QStringList lines;
      for (const std::string& problem : row.problems) lines << QtText(problem);
      return lines.join(role == Qt::ToolTipRole ? QStringLiteral("\n") : QStringLiteral("；"));
    }
  }
  return {};
}

QVariant PackagePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1: section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= kPreviewColumnCount) return {};
  return QtText(PreviewColumnCaption(static_cast<PreviewColumn>(section)));
}

void PackagePreviewModel::problemsChanged() {
  // With no rows the last index would be built from row -1 and be invalid.
  if (rowCount() == 0) return;
  const int column = static_cast<int>(PreviewColumn::Problems);
  emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void PackagePreviewModel::pictureLoaded(const QString& file) {
  const int column = static_cast<int>(PreviewColumn::Picture);
  // One signal per row, since rows sharing a file need not be neighbours. A file not in the index
  // gives an empty list and no signal.
  for (int row : m_rowsOfPicture.value(file)) emit dataChanged(index(row, column), index(row, column));
}

}  // namespace jhc
