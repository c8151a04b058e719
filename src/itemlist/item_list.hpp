#pragma once
// The item list: the work queue of the batch run. One row per marketplace
// item, four plain-text columns, a selection, a current row and the count
// label beside the list. Window thread only: other threads reach it through
// WindowThread::call or post.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.hpp"

namespace jhc {

// Column order of the list control. The view gives the name column what
// the other three leave of its width.
enum class ItemColumn : int { Title = 0, Price = 1, Address = 2, ItemId = 3 };
inline constexpr int kItemColumnCount = 4;

struct ItemColumnHeader {
  const char* caption;
  int width;  // pixels
};
inline constexpr ItemColumnHeader kItemColumnHeaders[kItemColumnCount] = {
    {"名称", 500}, {"价格", 100}, {"宝贝地址", 50}, {"ID", 100}};
// The caption left of the count label.
inline constexpr const char* kItemCountCaption = "宝贝数：";

// What the list shows of a cell, as UTF-8: a title with its character
// references read (GBK lacks "™" or "♥", so a listing keeps "&#8482;"), the
// other cells exactly as stored. The stored cell never changes.
std::string ShownCellUtf8(ItemColumn column, std::string_view gbk);

// Cells are stored as given: nothing is trimmed, validated or normalised.
struct ItemRow {
  std::string title;
  std::string price;  // as printed on a listing page; empty for single items
  std::string address;
  std::string itemId;

  const std::string& cell(ItemColumn column) const;
  std::string& cell(ItemColumn column);
  bool operator==(const ItemRow&) const = default;
};

struct ItemListChange {
  enum class Kind {
    RowsInserted,      // rows [first, first + count) are new
    RowsRemoved,       // rows [first, first + count) of the list before the change are gone
    Reset,             // everything may have changed
    CellChanged,       // row first, column
    SelectionChanged,  // row first (count 1), or every row after a reset of the selection
    CurrentChanged,
    CountTextChanged,
  };
  Kind kind;
  std::size_t first = 0;
  std::size_t count = 0;
  ItemColumn column = ItemColumn::Title;
};

class ItemList {
 public:
  using Listener = std::function<void(const ItemListChange&)>;

  std::size_t rowCount() const { return m_rows.size(); }
  bool empty() const { return m_rows.empty(); }
  const ItemRow& row(std::size_t index) const { return m_rows.at(index).row; }
  const std::string& cell(std::size_t index, ItemColumn column) const { return row(index).cell(column); }
  std::vector<ItemRow> rows() const;

  // New rows always go after the last one; duplicates are kept. The count
  // label is not touched: operations set it when they are done.
  std::size_t append(ItemRow row);
  void setCell(std::size_t index, ItemColumn column, std::string text);
  void removeAt(std::size_t index);
  void clear();
  // Replaces every row (selection and current row are dropped).
  void setRows(std::vector<ItemRow> rows);

  // The row whose title equals text, ignoring ASCII letter case (the list
  // control's whole-text item search), searched from the first row.
  std::optional<std::size_t> findTitle(std::string_view title) const;

  // Selection.
  bool isSelected(std::size_t index) const { return m_rows.at(index).selected; }
  void setSelected(std::size_t index, bool selected);
  void clearSelection();
  std::vector<std::size_t> selectedRows() const;

  // The row last clicked or selected; nothing when there is none.
  std::optional<std::size_t> currentRow() const { return m_current; }
  void setCurrentRow(std::optional<std::size_t> index);
  // The cell of the current row, empty text when there is no current row.
  std::string currentCell(ItemColumn column) const;

  // The count label: decimal text set by every operation that adds or
  // removes rows once it is done ("0" at start).
  const std::string& countText() const { return m_countText; }
  void updateCountText();

  [[nodiscard]] Subscription subscribe(Listener listener) { return m_changed.connect(std::move(listener)); }

 private:
  struct Entry {
    ItemRow row;
    bool selected = false;
  };
  void notify(const ItemListChange& change);

  std::vector<Entry> m_rows;
  std::optional<std::size_t> m_current;
  std::string m_countText = "0";
  Signal<const ItemListChange&> m_changed;
};

}  // namespace jhc
