#include "app/item_list_view.hpp"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>
#include <vector>

#include "qt/qt_text.hpp"
#include "shell/main_window_texts.hpp"

namespace jhc {

ItemListView::ItemListView(ItemList& list, QWidget* parent) : QTableView(parent), m_list(list), m_model(list) {
  setModel(&m_model);
  setAccessibleName(QtText(kItemListName));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(20);
  for (int column = 0; column < kItemColumnCount; ++column)
    horizontalHeader()->resizeSection(column, kItemColumnHeaders[column].width);
  horizontalHeader()->setStretchLastSection(false);
  // The name takes the width the other three leave, so name and price show
  // side by side without a horizontal scroll bar.
  horizontalHeader()->setSectionResizeMode(static_cast<int>(ItemColumn::Title), QHeaderView::Stretch);

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ItemListView::fromView);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { currentFromView(current); });
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { emit listMenuRequested(viewport()->mapToGlobal(at)); });
  // Subscribed after the model, so the model has adopted a change before the
  // selection is brought in line with it.
  m_subscription = m_list.subscribe([this](const ItemListChange& change) { fromList(change); });
}

void ItemListView::fromView(const QItemSelection& selected, const QItemSelection& deselected) {
  if (m_syncing || m_model.isChanging()) return;
  m_syncing = true;
  for (const QModelIndex& index : deselected.indexes())
    if (index.column() == 0 && static_cast<std::size_t>(index.row()) < m_list.rowCount())
      m_list.setSelected(static_cast<std::size_t>(index.row()), false);
  for (const QModelIndex& index : selected.indexes())
    if (index.column() == 0 && static_cast<std::size_t>(index.row()) < m_list.rowCount())
      m_list.setSelected(static_cast<std::size_t>(index.row()), true);
  m_syncing = false;
}

void ItemListView::currentFromView(const QModelIndex& current) {
  if (m_syncing || m_model.isChanging()) return;
  m_syncing = true;
  if (current.isValid() && static_cast<std::size_t>(current.row()) < m_list.rowCount())
    m_list.setCurrentRow(static_cast<std::size_t>(current.row()));
  else
    m_list.setCurrentRow(std::nullopt);
  m_syncing = false;
}

QItemSelectionRange ItemListView::joinedRun(int first, int last) const {
  // The run takes in the whole-row ranges it touches: selecting it replaces
  // them, so rows selected one by one (as a run selects the rows it has
  // collected) stay one range per run and a repaint costs the same for one
  // row as for a thousand.
  for (const QItemSelectionRange& range : selectionModel()->selection())
    if (range.left() == 0 && range.right() == kItemColumnCount - 1 && range.top() <= last + 1 &&
        range.bottom() >= first - 1) {
      first = std::min(first, range.top());
      last = std::max(last, range.bottom());
    }
  return {m_model.index(first, 0), m_model.index(last, kItemColumnCount - 1)};
}

void ItemListView::fromList(const ItemListChange& change) {
  // Row removals and resets are followed by the selection model itself.
  using Kind = ItemListChange::Kind;
  if (m_syncing || (change.kind != Kind::SelectionChanged && change.kind != Kind::CurrentChanged)) return;
  m_syncing = true;
  QItemSelectionModel* selection = selectionModel();
  if (change.kind == Kind::SelectionChanged) {
    const std::size_t end = std::min(change.first + change.count, m_list.rowCount());
    // Runs of rows in the same state, one range each; the rows going off go
    // first, so no run joins a range across a row that is leaving it.
    std::vector<std::pair<int, int>> onRuns;
    QItemSelection off;
    for (std::size_t row = change.first; row < end;) {
      const bool selected = m_list.isSelected(row);
      std::size_t last = row;
      while (last + 1 < end && m_list.isSelected(last + 1) == selected) ++last;
      const int top = static_cast<int>(row);
      const int bottom = static_cast<int>(last);
      if (selected)
        onRuns.emplace_back(top, bottom);
      else
        off.select(m_model.index(top, 0), m_model.index(bottom, kItemColumnCount - 1));
      row = last + 1;
    }
    if (!off.isEmpty()) selection->select(off, QItemSelectionModel::Deselect);
    QItemSelection on;
    for (const auto& [top, bottom] : onRuns) on.append(joinedRun(top, bottom));
    if (!on.isEmpty()) selection->select(on, QItemSelectionModel::Select);
  } else {
    const std::optional<std::size_t> current = m_list.currentRow();
    const QModelIndex index =
        current && *current < m_list.rowCount() ? m_model.index(static_cast<int>(*current), 0) : QModelIndex();
    if (index != selection->currentIndex()) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  m_syncing = false;
}

}  // namespace jhc
