#pragma once
// The list control of the collect page: the item list model in a table with
// multi-selection, the list's selection and current row kept in step both
// ways (the batch run selects the rows it has collected), and a right click
// asking for the list menu.
#include <QItemSelectionRange>
#include <QPoint>
#include <QTableView>

#include "app/item_list_model.hpp"

namespace jhc {

class ItemListView final : public QTableView {
  Q_OBJECT
 public:
  explicit ItemListView(ItemList& list, QWidget* parent = nullptr);

  ItemListModel& itemModel() { return m_model; }

 signals:
  // A right click on the list, at this global position.
  void listMenuRequested(const QPoint& globalPosition);

 private:
  void fromView(const QItemSelection& selected, const QItemSelection& deselected);
  void fromList(const ItemListChange& change);
  void currentFromView(const QModelIndex& current);
  // Rows first..last as one range, joined with the selected runs next to them.
  QItemSelectionRange joinedRun(int first, int last) const;

  ItemList& m_list;
  ItemListModel m_model;
  bool m_syncing = false;
  Subscription m_subscription;
};

}  // namespace jhc
