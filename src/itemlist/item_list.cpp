#include "itemlist/item_list.hpp"

#include <algorithm>
#include <stdexcept>

#include "text/codepage.hpp"
#include "text/gbk.hpp"
#include "text/html_references.hpp"

namespace jhc {

const std::string& ItemRow::cell(ItemColumn column) const {
  switch (column) {
    case ItemColumn::Title:
      return title;
    case ItemColumn::Price:
      return price;
    case ItemColumn::Address:
      return address;
    case ItemColumn::ItemId:
      return itemId;
  }
  throw std::out_of_range("item column");
}

std::string ShownCellUtf8(ItemColumn column, std::string_view gbk) {
  return column == ItemColumn::Title ? DecodeHtmlReferencesToUtf8(gbk) : GbkToUtf8(gbk);
}

std::string& ItemRow::cell(ItemColumn column) {
  return const_cast<std::string&>(static_cast<const ItemRow&>(*this).cell(column));
}

std::vector<ItemRow> ItemList::rows() const {
  std::vector<ItemRow> out;
  out.reserve(m_rows.size());
  for (const auto& e : m_rows) out.push_back(e.row);
  return out;
}

std::size_t ItemList::append(ItemRow row) {
  m_rows.push_back(Entry{std::move(row), false});
  const std::size_t index = m_rows.size() - 1;
  notify({ItemListChange::Kind::RowsInserted, index, 1});
  return index;
}

void ItemList::setCell(std::size_t index, ItemColumn column, std::string text) {
  m_rows.at(index).row.cell(column) = std::move(text);
  notify({ItemListChange::Kind::CellChanged, index, 1, column});
}

void ItemList::removeAt(std::size_t index) {
  if (index >= m_rows.size()) throw std::out_of_range("item row");
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
  bool currentMoved = false;
  if (m_current) {
    if (*m_current == index) {
      m_current.reset();
      currentMoved = true;
    } else if (*m_current > index) {
      --*m_current;
      currentMoved = true;
    }
  }
  notify({ItemListChange::Kind::RowsRemoved, index, 1});
  if (currentMoved) notify({ItemListChange::Kind::CurrentChanged, m_current.value_or(0), m_current ? 1u : 0u});
}

void ItemList::clear() {
  const bool hadCurrent = m_current.has_value();
  m_rows.clear();
  m_current.reset();
  notify({ItemListChange::Kind::Reset});
  if (hadCurrent) notify({ItemListChange::Kind::CurrentChanged});
}

void ItemList::setRows(std::vector<ItemRow> rows) {
  m_rows.clear();
  m_rows.reserve(rows.size());
  for (auto& r : rows) m_rows.push_back(Entry{std::move(r), false});
  const bool hadCurrent = m_current.has_value();
  m_current.reset();
  notify({ItemListChange::Kind::Reset});
  if (hadCurrent) notify({ItemListChange::Kind::CurrentChanged});
}

std::optional<std::size_t> ItemList::findTitle(std::string_view title) const {
  const std::string wanted = AsciiLowerGbk(title);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const std::string& t = m_rows[i].row.title;
    if (t.size() == wanted.size() && AsciiLowerGbk(t) == wanted) return i;
  }
  return std::nullopt;
}

void ItemList::setSelected(std::size_t index, bool selected) {
  Entry& e = m_rows.at(index);
  if (e.selected == selected) return;
  e.selected = selected;
  notify({ItemListChange::Kind::SelectionChanged, index, 1});
}

void ItemList::clearSelection() {
  bool any = false;
  for (auto& e : m_rows) {
    any = any || e.selected;
    e.selected = false;
  }
  if (any) notify({ItemListChange::Kind::SelectionChanged, 0, m_rows.size()});
}

std::vector<std::size_t> ItemList::selectedRows() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].selected) out.push_back(i);
  return out;
}

void ItemList::setCurrentRow(std::optional<std::size_t> index) {
  if (index && *index >= m_rows.size()) throw std::out_of_range("item row");
  if (index == m_current) return;
  m_current = index;
  notify({ItemListChange::Kind::CurrentChanged, index.value_or(0), index ? 1u : 0u});
}

std::string ItemList::currentCell(ItemColumn column) const {
  if (!m_current || *m_current >= m_rows.size()) return {};
  return m_rows[*m_current].row.cell(column);
}

void ItemList::updateCountText() {
  std::string text = std::to_string(m_rows.size());
  if (text == m_countText) return;
  m_countText = std::move(text);
  notify({ItemListChange::Kind::CountTextChanged});
}

void ItemList::notify(const ItemListChange& change) { m_changed.emit(change); }

}  // namespace jhc
