#include "itemlist/item_list.hpp"

#include <gtest/gtest.h>

#include "itemlist/collection_mode.hpp"

namespace jhc::test {
namespace {

ItemRow Row(std::string title, const std::string& id = "1") {
  return ItemRow{std::move(title), "9.90", "http://x/item.htm?id=" + id, id};
}

TEST(ItemList, AppendsInOrderKeepsDuplicatesAndStoresCellsUntouched) {
  ItemList list;
  list.append(ItemRow{"  a ", "", " http://a ", "7"});
  list.append(Row("b"));
  list.append(Row("b"));
  ASSERT_EQ(list.rowCount(), 3u);
  EXPECT_EQ(list.cell(0, ItemColumn::Title), "  a ");
  EXPECT_EQ(list.cell(0, ItemColumn::Address), " http://a ");
  EXPECT_EQ(list.cell(0, ItemColumn::ItemId), "7");
  EXPECT_EQ(list.row(1), list.row(2));
}

TEST(ItemList, OnlyTitlesShowTheCharactersTheirReferencesStandFor) {
  const std::string cell = "旗袍&#8482;&lt;1&gt;&amp;copy=2";
  const auto utf8 = [](const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); };
  EXPECT_EQ(ShownCellUtf8(ItemColumn::Title, cell), utf8(u8"旗袍\u2122<1>&copy=2"));
  for (const ItemColumn column : {ItemColumn::Price, ItemColumn::Address, ItemColumn::ItemId})
    EXPECT_EQ(ShownCellUtf8(column, cell), utf8(u8"旗袍&#8482;&lt;1&gt;&amp;copy=2")) << static_cast<int>(column);
}

TEST(ItemList, CountTextChangesOnlyWhenAsked) {
  ItemList list;
  EXPECT_EQ(list.countText(), "0");
  list.append(Row("a"));
  list.append(Row("b"));
  EXPECT_EQ(list.countText(), "0");
  list.updateCountText();
  EXPECT_EQ(list.countText(), "2");
  list.clear();
  list.updateCountText();
  EXPECT_EQ(list.countText(), "0");
}

TEST(ItemList, FindTitleIgnoresAsciiCaseOnlyAndTakesTheFirst) {
  ItemList list;
  list.append(Row("Shoe"));
  list.append(Row("shoe"));
  list.append(Row("鞋子A"));
  EXPECT_EQ(list.findTitle("SHOE"), 0u);
  EXPECT_EQ(list.findTitle("鞋子a"), 2u);
  EXPECT_FALSE(list.findTitle("Sho").has_value());
  EXPECT_FALSE(list.findTitle("鞋").has_value());
}

TEST(ItemList, SelectionAndCurrentRowFollowRemovals) {
  ItemList list;
  for (const char* t : {"a", "b", "c", "d"}) list.append(Row(t));
  list.setSelected(1, true);
  list.setSelected(3, true);
  list.setCurrentRow(3);
  EXPECT_EQ(list.selectedRows(), (std::vector<std::size_t>{1, 3}));
  list.removeAt(0);
  EXPECT_EQ(list.selectedRows(), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(list.currentRow(), 2u);
  EXPECT_EQ(list.currentCell(ItemColumn::Title), "d");
  list.removeAt(2);
  EXPECT_FALSE(list.currentRow().has_value());
  EXPECT_EQ(list.currentCell(ItemColumn::Address), "");
  list.clearSelection();
  EXPECT_TRUE(list.selectedRows().empty());
  EXPECT_THROW(list.setCurrentRow(5), std::out_of_range);
}

TEST(ItemList, TellsListenersWhatChanged) {
  ItemList list;
  std::vector<ItemListChange::Kind> kinds;
  Subscription subscription = list.subscribe([&](const ItemListChange& c) { kinds.push_back(c.kind); });
  list.append(Row("a"));
  list.setCell(0, ItemColumn::Price, "1");
  list.setSelected(0, true);
  list.setCurrentRow(0);
  list.updateCountText();
  list.removeAt(0);
  using K = ItemListChange::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::RowsInserted, K::CellChanged, K::SelectionChanged, K::CurrentChanged,
                                   K::CountTextChanged, K::RowsRemoved, K::CurrentChanged}));
  subscription.reset();
  list.append(Row("b"));
  EXPECT_EQ(kinds.size(), 7u);
}

TEST(CollectionMode, WordsRoundTrip) {
  for (CollectionMode m : {CollectionMode::SingleItem, CollectionMode::Shop, CollectionMode::List})
    EXPECT_EQ(ParseModeWord(ModeWord(m)), m);
  EXPECT_EQ(ModeWord(CollectionMode::Shop), "店铺");
  EXPECT_FALSE(ParseModeWord("店").has_value());
}

}  // namespace
}  // namespace jhc::test
