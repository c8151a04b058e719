#pragma once
// The item list as a Qt table model: four text columns with the list's own
// captions, one row per ItemRow. It only mirrors the core's ItemList; the
// list notifies after a change, so the model keeps its own row count and
// announces each change to Qt around the moment it adopts it.
#include <QAbstractTableModel>
#include <cstddef>
#include <optional>

#include "core/signal.hpp"
#include "itemlist/item_list.hpp"

namespace jhc {

class ItemListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ItemListModel(ItemList& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  ItemList& list() { return m_list; }
  // True while the model adopts a change of the list (the view's selection
  // model then moves on its own and must not be copied back).
  bool isChanging() const { return m_changing; }

 private:
  void onChange(const ItemListChange& change);
  void adopt(const ItemListChange& change);
  // The list row that model row `row` shows: while a change is being
  // announced the model still counts rows as before it.
  std::optional<std::size_t> listRow(int row) const;

  struct Pending {
    bool inserted = false;  // else removed
    int first = 0;
    int count = 0;
  };

  ItemList& m_list;
  int m_rows = 0;
  bool m_changing = false;
  std::optional<Pending> m_pending;
  Subscription m_subscription;
};

}  // namespace jhc
