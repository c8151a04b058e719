#include "itemlist/list_commands.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/queue_window_thread.hpp"
#include "io/read_limits.hpp"
#include "itemlist/item_list_file.hpp"
#include "support/core_recording_desktop.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {
namespace {

ItemList ListOf(std::initializer_list<ItemRow> rows) {
  ItemList list;
  for (const ItemRow& r : rows) list.append(r);
  list.updateCountText();
  return list;
}

TEST(ItemListFile, FormatsFieldsInFileOrderAndTrimsTheWholeText) {
  const std::vector<ItemRow> rows = {{" 标题A", "1.00", "http://a/item.htm?id=1", "1"},
                                     {"B", "", "http://b \xA1\xA1", "2"}};
  EXPECT_EQ(FormatItemListFile(rows), "标题A||1||1.00||http://a/item.htm?id=1\r\nB||2||||http://b");
  EXPECT_EQ(FormatItemListFile({}), "");
}

TEST(ItemListFile, ParsesLineEndsAndSkipsLinesWithoutFourFields) {
  using namespace std::string_literals;
  const std::string bytes =
      "A||1||9.9||http://a\r\n"  // CR LF
      "B||2||||http://b\n"       // empty price counts as a field
      "C||3||1||\n"              // empty address at the end: three fields, skipped
      "D||x||y||z||w\n"          // five fields (a title holding "||"), skipped
      "\r\n\n"                   // blank lines
      "E||5||5||http://e\0"      // a zero byte ends a line
      "F||6||6||http://f\x1A"    // so does Ctrl-Z
      "G||7||7||http://g\r"s;
  const std::vector<ItemRow> rows = ParseItemListFile(bytes);
  const std::vector<ItemRow> expected = {{"A", "9.9", "http://a", "1"},
                                         {"B", "", "http://b", "2"},
                                         {"E", "5", "http://e", "5"},
                                         {"F", "6", "http://f", "6"},
                                         {"G", "7", "http://g\r", "7"}};
  EXPECT_EQ(rows, expected);
}

TEST(ItemListFile, SplitsAtEverySeparator) {
  EXPECT_EQ(SplitItemListLine("a||||b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitItemListLine("a||b||"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitItemListLine("||a"), (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(SplitItemListLine("").empty());
}

class ListFileCommands : public testing::Test {
 protected:
  std::string pathOf(const std::string& name) { return PathToGbk(m_dir / name); }
  TempDir m_dir;
  ScriptedDialogs m_dialogs;
};

TEST_F(ListFileCommands, ExportThenImportGivesTheSameRowsAndNoFinalLineEnd) {
  ItemList list = ListOf({{"连衣裙", "", "http://item.example/item.htm?id=1", "1"},
                          {"Shoe", "12.50", "http://item.example/item.htm?id=2", "2"},
                          {"Shoe", "12.50", "http://item.example/item.htm?id=2", "2"}});
  const std::string file = pathOf("列表.txt");
  m_dialogs.answerSave(file);
  const ListFileOutcome exported = ExportItemList(list, m_dialogs);
  EXPECT_EQ(exported.result, ListFileResult::Done);
  EXPECT_EQ(exported.rows, 3u);
  EXPECT_EQ(exported.path, file);
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, kExportedMessage);
  EXPECT_EQ(m_dialogs.messages()[0].title, kDefaultMessageTitle);
  ASSERT_EQ(m_dialogs.fileChoices().size(), 1u);
  EXPECT_EQ(m_dialogs.fileChoices()[0].filter, "宝贝列表文件(*.txt)|*.txt");
  const std::string bytes = ReadFileBytes(GbkToPath(file));
  EXPECT_EQ(bytes.substr(0, 17), "连衣裙||1||||http");
  EXPECT_NE(bytes.back(), '\n');

  ItemList other = ListOf({{"old", "", "", "0"}});
  m_dialogs.answerOpen(file);
  const ListFileOutcome imported = ImportItemList(other, m_dialogs);
  EXPECT_EQ(imported.result, ListFileResult::Done);
  EXPECT_EQ(imported.rows, 3u);
  EXPECT_EQ(other.rows(), list.rows());
  EXPECT_EQ(other.countText(), "3");
  ASSERT_EQ(m_dialogs.messages().size(), 2u);
  EXPECT_EQ(m_dialogs.messages()[1].text, kImportedMessage);
  EXPECT_EQ(m_dialogs.messages()[1].title, kImportedTitle);
}

TEST_F(ListFileCommands, ExportOfAnEmptyListOrACancelWritesNothing) {
  ItemList empty;
  m_dialogs.answerSave(pathOf("x.txt"));
  EXPECT_EQ(ExportItemList(empty, m_dialogs).result, ListFileResult::EmptyList);
  EXPECT_TRUE(m_dialogs.fileChoices().empty());
  ItemList list = ListOf({{"a", "", "b", "c"}});
  ExportItemList(list, m_dialogs);  // takes the scripted path
  m_dialogs.answerSave(std::nullopt);
  std::filesystem::remove(m_dir / "x.txt");
  EXPECT_EQ(ExportItemList(list, m_dialogs).result, ListFileResult::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "x.txt"));
  EXPECT_EQ(m_dialogs.messages().size(), 1u);
}

TEST_F(ListFileCommands, ExportThatCannotWriteSaysSo) {
  ItemList list = ListOf({{"a", "", "b", "c"}});
  m_dialogs.answerSave(pathOf("no-such-folder/x.txt"));
  EXPECT_EQ(ExportItemList(list, m_dialogs).result, ListFileResult::Failed);
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, kExportWriteFailedMessage);
}

TEST_F(ListFileCommands, ImportOfBlankLinesEmptiesTheListAndStillReportsSuccess) {
  WriteFileBytes(m_dir / "blank.txt", "\r\n\r\n  \r\n");
  ItemList list = ListOf({{"a", "", "b", "c"}, {"d", "", "e", "f"}});
  m_dialogs.answerOpen(pathOf("blank.txt"));
  ImportItemList(list, m_dialogs);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.countText(), "0");
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, kImportedMessage);
}

TEST_F(ListFileCommands, ImportOfAnUnreadableFileKeepsTheListAndCancelDoesNothing) {
  ItemList list = ListOf({{"a", "", "b", "c"}});
  m_dialogs.answerOpen(std::nullopt);
  EXPECT_EQ(ImportItemList(list, m_dialogs).result, ListFileResult::Cancelled);
  EXPECT_TRUE(m_dialogs.messages().empty());
  m_dialogs.answerOpen(pathOf("missing.txt"));
  EXPECT_EQ(ImportItemList(list, m_dialogs).result, ListFileResult::Failed);
  EXPECT_EQ(list.rowCount(), 1u);
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, kImportReadFailedMessage);
}

TEST_F(ListFileCommands, ImportOfAFileOverTheLimitKeepsTheList) {
  const ReadLimits saved = CurrentReadLimits();
  ReadLimits small = saved;
  small.listFileBytes = 16;
  SetReadLimits(small);
  WriteFileBytes(m_dir / "big.txt", "连衣裙||1||||http://item.example/item.htm?id=1");
  ItemList list = ListOf({{"a", "", "b", "c"}});
  m_dialogs.answerOpen(pathOf("big.txt"));
  EXPECT_EQ(ImportItemList(list, m_dialogs).result, ListFileResult::Failed);
  EXPECT_EQ(list.rowCount(), 1u);
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, kImportReadFailedMessage);
  EXPECT_EQ(RestoreItemListFrom(list, pathOf("big.txt")).result, ListFileResult::Failed);
  EXPECT_EQ(list.rowCount(), 1u);
  SetReadLimits(saved);
}

TEST(DeleteSelectedRows, GoesByTitleSoADuplicateTitleDeletesTheFirstRow) {
  ItemList list = ListOf({{"Same", "1", "a1", "1"}, {"same", "2", "a2", "2"}, {"Other", "3", "a3", "3"}});
  list.setSelected(1, true);
  DeleteSelectedRows(list);
  ASSERT_EQ(list.rowCount(), 2u);
  EXPECT_EQ(list.cell(0, ItemColumn::ItemId), "2");
  EXPECT_EQ(list.cell(1, ItemColumn::ItemId), "3");
  EXPECT_EQ(list.countText(), "2");
}

TEST(DeleteSelectedRows, ThreeSelectedRowsGoAndTheCountDropsByThree) {
  ItemList list =
      ListOf({{"a", "", "", "1"}, {"b", "", "", "2"}, {"c", "", "", "3"}, {"d", "", "", "4"}, {"e", "", "", "5"}});
  for (std::size_t i : {0u, 2u, 4u}) list.setSelected(i, true);
  DeleteSelectedRows(list);
  EXPECT_EQ(list.countText(), "2");
  EXPECT_EQ(list.cell(0, ItemColumn::Title), "b");
  EXPECT_EQ(list.cell(1, ItemColumn::Title), "d");
}

TEST(DeleteSelectedRows, FromAWorkerThreadRunsOnTheWindowThread) {
  QueueWindowThread window;
  ItemList list = ListOf({{"a", "", "", "1"}, {"b", "", "", "2"}});
  list.setSelected(0, true);
  bool done = false;
  std::jthread worker([&] {
    EXPECT_TRUE(DeleteSelectedRowsOnWindow(window, list));
    window.post([&] { done = true; });
  });
  ASSERT_TRUE(window.runUntil([&] { return done; }));
  EXPECT_EQ(list.rowCount(), 1u);
  EXPECT_EQ(list.countText(), "1");
}

TEST(ClearItemList, EmptiesAndShowsZero) {
  ItemList list = ListOf({{"a", "", "", "1"}});
  ClearItemList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.countText(), "0");
}

TEST(MenuCommands, CopyAndOpenUseTheCurrentRow) {
  ItemList list =
      ListOf({{"名称一", "", "http://item.example/item.htm?id=1", "1"}, {"two", "", "javascript:alert(1)", "2"}});
  RecordingDesktop desktop;
  CopyItemAddress(list, desktop);
  CopyItemName(list, desktop);
  EXPECT_FALSE(OpenItemInBrowser(list, desktop));
  list.setCurrentRow(0);
  CopyItemAddress(list, desktop);
  CopyItemName(list, desktop);
  EXPECT_TRUE(OpenItemInBrowser(list, desktop));
  list.setCurrentRow(1);
  EXPECT_FALSE(OpenItemInBrowser(list, desktop));
  EXPECT_EQ(desktop.clipboardTexts(),
            (std::vector<std::string>{"", "", "http://item.example/item.htm?id=1", "名称一"}));
  EXPECT_EQ(desktop.openedAddresses(), std::vector<std::string>{"http://item.example/item.htm?id=1"});
}

TEST(OpenListInExcel, ReplacesAnEarlierWorkbookAndOpensNothingWhenItCannotWrite) {
  TempDir dir;
  QueueWindowThread window;
  RecordingDesktop desktop;
  WriteFileBytes(dir / "temp.xls", "old");
  ItemList list = ListOf({{"a", "1", "http://x", "1"}});
  ASSERT_TRUE(OpenListInExcel(list, PathToGbk(dir.path()), desktop, window));
  EXPECT_EQ(ReadFileBytes(dir / "temp.xls"), BuildItemListWorkbook(list));
  EXPECT_FALSE(OpenListInExcel(list, PathToGbk(dir / "missing"), desktop, window));
  EXPECT_EQ(desktop.openedFiles().size(), 1u);
}

}  // namespace
}  // namespace jhc::test
