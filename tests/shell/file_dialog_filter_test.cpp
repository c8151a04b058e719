#include "shell/file_dialog_filter.hpp"

#include <gtest/gtest.h>

namespace jhc {
namespace {

TEST(FileDialogFilterTest, PairsBecomeOneEntryEach) {
  struct Case {
    std::string filter;
    std::vector<std::string> entries;
  };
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
