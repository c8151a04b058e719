#include "itemlist/xls_workbook.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "itemlist/item_list.hpp"
#include "itemlist/list_commands.hpp"
#include "support/core_recording_desktop.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {
namespace {

struct ReadCell {
  int sheet, row, column;
  std::string kind, format, shrink, value;  // value in UTF-8
};

struct ReadBook {
  std::string sheetNames;
  int rows = 0, columns = 0;
  std::vector<ReadCell> cells;
  bool ok = false;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '\t')) out.push_back(part);
  return out;
}

// Reads the file with Debian's xlrd, an independent reader of the format.
ReadBook ReadWithXlrd(const std::filesystem::path& file) {
  const std::string command =
      "/usr/bin/python3 " JHC_SOURCE_DIR "/tests/itemlist/read_workbook.py '" + file.string() + "' 2>&1";
  ReadBook book;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return book;
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  book.ok = pclose(pipe) == 0;
  if (!book.ok) ADD_FAILURE() << output;
  std::stringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    auto f = SplitTabs(line);
    if (f.empty()) continue;
    if (f[0] == "sheets") {
      book.sheetNames = f.size() > 1 ? f[1] : "";
    } else if (f[0] == "size" && f.size() == 4) {
      book.rows = std::stoi(f[2]);
      book.columns = std::stoi(f[3]);
    } else if (f.size() >= 6) {
      book.cells.push_back(
          {std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), f[3], f[4], f[5], f.size() > 6 ? f[6] : ""});
    }
  }
  return book;
}

TEST(XlsWorkbook, ListWorkbookReadsBackWithCaptionsRowsTextFormatAndNoItemNumber) {
  ItemList list;
  list.append(ItemRow{"连衣裙 2024新款", "128.00", "http://item.example/item.htm?id=0012", "0012"});
  list.append(ItemRow{"Shoe", "", " http://x/ ", "99"});
  TempDir dir;
  RecordingDesktop desktop;
  struct NoWindow : WindowThread {
    void post(std::function<void()> t) override { t(); }
    bool call(std::function<void()> t) override {
      t();
      return true;
    }
    void processPendingEvents() override {}
    bool isCurrent() const override { return true; }
  } window;
  ASSERT_TRUE(OpenListInExcel(list, PathToGbk(dir.path()), desktop, window));
  const auto file = dir / "temp.xls";
  ASSERT_EQ(desktop.openedFiles(), std::vector<std::string>{PathToGbk(file)});

  const ReadBook book = ReadWithXlrd(file);
  ASSERT_TRUE(book.ok);
  EXPECT_EQ(book.rows, 3);
  EXPECT_EQ(book.columns, 3);
  const std::vector<std::vector<std::string>> expected = {
      {"宝贝名称", "宝贝价格", "宝贝地址"},
      {"连衣裙 2024新款", "128.00", "http://item.example/item.htm?id=0012"},
      {"Shoe", "", " http://x/ "}};
  ASSERT_EQ(book.cells.size(), 9u);
  for (const ReadCell& cell : book.cells) {
    SCOPED_TRACE(testing::Message() << "row " << cell.row << " column " << cell.column);
    EXPECT_EQ(cell.sheet, 0);
    EXPECT_EQ(cell.kind, "text");
    EXPECT_EQ(cell.format, "@");
    EXPECT_EQ(cell.shrink, "0");
    EXPECT_EQ(cell.value, GbkToUtf8(expected.at(cell.row).at(cell.column)));
  }
}

TEST(XlsWorkbook, LargeSheetsSplitTheStringTableAndStillRead) {
  // Enough distinct strings, one longer than a record, to need CONTINUE
  // records, several FAT sectors and EXTSST buckets.
  XlsSheet sheet;
  sheet.rows.push_back({"a", "b"});
  const std::string longText(20000, 'x');
  for (int i = 0; i < 3000; ++i)
    sheet.rows.push_back(
        {"标题" + std::to_string(i), i == 1500 ? longText + "尾" : "http://h/item.htm?id=" + std::to_string(i)});
  TempDir dir;
  const auto file = dir / "big.xls";
  WriteFileBytes(file, BuildXlsWorkbook(sheet));
  const ReadBook book = ReadWithXlrd(file);
  ASSERT_TRUE(book.ok);
  ASSERT_EQ(book.rows, 3001);
  ASSERT_EQ(book.cells.size(), 6002u);
  for (const ReadCell& cell : book.cells)
    ASSERT_EQ(cell.value, GbkToUtf8(sheet.rows.at(cell.row).at(cell.column))) << cell.row << "," << cell.column;
}

TEST(XlsWorkbook, FilesPastOneHundredAndNineFatSectorsUseTheDifat) {
  // About 8 MB of text: more FAT sectors than the header can list.
  XlsSheet sheet;
  for (int i = 0; i < 1000; ++i)
    sheet.rows.push_back({std::string(4000, static_cast<char>('a' + i % 26)) + std::to_string(i)});
  const std::string bytes = BuildXlsWorkbook(sheet);
  ASSERT_GT(bytes.size(), 109u * 128u * 512u);
  TempDir dir;
  const auto file = dir / "huge.xls";
  WriteFileBytes(file, bytes);
  const ReadBook book = ReadWithXlrd(file);
  ASSERT_TRUE(book.ok);
  ASSERT_EQ(book.cells.size(), 1000u);
  EXPECT_EQ(book.cells.back().value, sheet.rows.back().front());
}

TEST(XlsWorkbook, EmptyListStillGivesTheCaptionRow) {
  ItemList list;
  TempDir dir;
  const auto file = dir / "empty.xls";
  WriteFileBytes(file, BuildItemListWorkbook(list));
  const ReadBook book = ReadWithXlrd(file);
  ASSERT_TRUE(book.ok);
  EXPECT_EQ(book.sheetNames, "Sheet1");
  EXPECT_EQ(book.rows, 1);
  EXPECT_EQ(book.cells.size(), 3u);
}

}  // namespace
}  // namespace jhc::test
