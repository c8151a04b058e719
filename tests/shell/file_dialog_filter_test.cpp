/*
 * Checks how filter strings, in which descriptions and patterns alternate between bars, become the
 * texts of a file dialog. The same string serves two uses: FileTypeText matches a file name
 * against its patterns to fill the type column, and FileDialogFilters lists its pairs as entries
 * to choose from. The functions are called directly and keep nothing between the calls shown here.
 */
#include "shell/file_dialog_filter.hpp"

#include <gtest/gtest.h>

namespace jhc {
namespace {

// The type column names our files by their filter and folders in Chinese,
// whatever the system's own type names are.
TEST(FileDialogFilterTest, TheTypeColumnNamesFoldersAndOurFiles) {
  struct Case {
    std::string filter;
    FileEntryKind kind;
    std::string name;
    std::string known;
    std::string type;
  };
  // The first matching pair wins: a.csv fits both *.csv and *.* and is called 表格, while a.zip fits
  // only *.*. Matching ignores case, as LIST.TXT shows, and a pattern in brackets is cut from the
  // description.
  const std::vector<Case> cases{
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::Folder, "旧列表.txt", "Folder", "文件夹"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "列表.txt", "plain text document", "宝贝列表文件"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "LIST.TXT", "", "宝贝列表文件"},
      {"逗号分隔符文件(*.csv)|*.csv", FileEntryKind::File, "csv1.csv", "CSV document", "逗号分隔符文件"},
      {"表格|*.xls;*.csv|所有文件|*.*", FileEntryKind::File, "a.csv", "", "表格"},
      {"表格|*.xls;*.csv|所有文件|*.*", FileEntryKind::File, "a.zip", "Zip archive", "所有文件"},
      {"文本 (*.t?t)|*.t?t", FileEntryKind::File, "a.tbt", "", "文本"},
      // Outside the filter: the system's name, else the suffix.
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "a.csv.bak", "备份文件", "备份文件"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "a.csv", "", "CSV 文件"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "README", "", "文件"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, ".hidden", "", "文件"},
      {"宝贝列表文件(*.txt)|*.txt", FileEntryKind::File, "a.txt.", "", "文件"},
      {"|*.txt", FileEntryKind::File, "a.txt", "", "TXT 文件"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTypeText(c.filter, c.kind, c.name, c.known), c.type) << c.name;
}

TEST(FileDialogFilterTest, PairsBecomeOneEntryEach) {
  struct Case {
    std::string filter;
    std::vector<std::string> entries;
  };
  // Patterns are appended unless the description already carries them: 文本(*.txt) names only one of
  // its two, so both are added. A description without patterns gives no entry.
  const std::vector<Case> cases{
      {"宝贝列表文件(*.txt)|*.txt", {"宝贝列表文件(*.txt)"}},
      {"逗号分隔符文件(*.csv)|*.csv", {"逗号分隔符文件(*.csv)"}},
      {"表格|*.xls;*.csv|所有文件|*.*", {"表格 (*.xls *.csv)", "所有文件 (*.*)"}},
      {"文本(*.txt)|*.txt;*.text", {"文本(*.txt) (*.txt *.text)"}},
      {"|*.txt", {"(*.txt)"}},
      {"没有样式|", {}},
      {"单独的描述", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilters(c.filter), c.entries) << c.filter;
}

TEST(FileDialogFilterTest, DefaultSuffixDropsTheDot) {
  EXPECT_EQ(DefaultSuffix(".txt"), "txt");
  EXPECT_EQ(DefaultSuffix("csv"), "csv");
  EXPECT_EQ(DefaultSuffix(""), "");
}

}  // namespace
}  // namespace jhc
