/*
 * Adapts the item list to Qt's table interface, reading cell text from the list on demand and
 * storing just a row count. The list has already changed when its notification arrives, while Qt
 * expects the old rows until the begin call returns. onChange passes each notification to adopt,
 * which records the change as pending around that call, and data goes through listRow to translate
 * old row numbers meanwhile.
 */
#include "app/item_list_model.hpp"

#include <algorithm>

#include "qt/qt_text.hpp"

namespace jhc {

ItemListModel::ItemListModel(ItemList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_rows(static_cast<int>(list.rowCount())) {
  m_subscription = m_list.subscribe([this](const ItemListChange& change) { onChange(change); });
}

int ItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int ItemListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kItemColumnCount; }

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
  const std::optional<std::size_t> row = listRow(index.row());
  // A row already removed from the list yields an empty string.
  if (!row) return QString();
  const auto column = static_cast<ItemColumn>(index.column());
  return QString::fromStdString(ShownCellUtf8(column, m_list.cell(*row, column)));
}

std::optional<std::size_t> ItemListModel::listRow(int row) const {
  // Rows above the change keep their numbers. With two rows inserted at 1, model row 3 reads list
  // row 5; with two removed at 1, rows 1 and 2 have no list row and row 3 reads list row 1.
  if (m_pending && row >= m_pending->first) {
    if (m_pending->inserted) {
      row += m_pending->count;
    } else if (row < m_pending->first + m_pending->count) {
      return std::nullopt;  // already gone from the list
    } else {
      row -= m_pending->count;
    }
  }
  if (row < 0 || static_cast<std::size_t>(row) >= m_list.rowCount()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kItemColumnCount) return {};
  if (role == Qt::DisplayRole) return QtText(kItemColumnHeaders[section].caption);
  return {};
}

void ItemListModel::onChange(const ItemListChange& change) {
  // ItemListView ignores selection signals while this is set.
  m_changing = true;
  adopt(change);
  m_changing = false;
}

void ItemListModel::adopt(const ItemListChange& change) {
  const int first = static_cast<int>(change.first);
  const int count = static_cast<int>(change.count);
  switch (change.kind) {
    case ItemListChange::Kind::RowsInserted:
      if (count <= 0) return;
      m_pending = Pending{true, first, count};
      beginInsertRows(QModelIndex(), first, first + count - 1);
      m_rows += count;
      // Cleared before endInsertRows, because views may read cells during that call and by then
      // model and list rows match again.
      m_pending.reset();
      endInsertRows();
      return;
    case ItemListChange::Kind::RowsRemoved:
      // With m_rows at 3, removing two rows from 2 gives 4 > 3 and leads to a reset.
      if (count <= 0 || first + count > m_rows) break;  // out of step: start again from the list
      m_pending = Pending{false, first, count};
      beginRemoveRows(QModelIndex(), first, first + count - 1);
      m_rows -= count;
      m_pending.reset();
      endRemoveRows();
      return;
    case ItemListChange::Kind::CellChanged: {
      const QModelIndex cell = index(first, static_cast<int>(change.column));
      emit dataChanged(cell, cell, {Qt::DisplayRole});
      return;
    }
    case ItemListChange::Kind::Reset:
      break;
    case ItemListChange::Kind::SelectionChanged:
    case ItemListChange::Kind::CurrentChanged:
    case ItemListChange::Kind::CountTextChanged:
      return;  // the view's selection follows these, the model's data does not change
  }
  beginResetModel();
  m_rows = static_cast<int>(m_list.rowCount());
  endResetModel();
}

}  // namespace jhc
