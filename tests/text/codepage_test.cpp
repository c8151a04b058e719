#include <gtest/gtest.h>

#include "text/codepage.hpp"

namespace jhc {
namespace {

TEST(Utf8ToGbk, ConvertsAndEndsAtTheFirstZero) {
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), "中文");
  EXPECT_EQ(Utf8ToGbk(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(Utf8ToGbk(""), "");
  // A character GBK lacks becomes "?", as the platform did.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80z"), "a?z");
  EXPECT_EQ(Utf8ToGbk("\xEF\xBC\x8C"), "，") << "full-width comma";
}

TEST(Big5ToGbkSimplified, TraditionalPageBecomesSimplifiedGbk) {
  // "臺灣資料" in Big5.
  const std::string big5 = "\xBB\x4F\xC6\x57\xB8\xEA\xAE\xC6";
  EXPECT_EQ(Big5ToGbkSimplified(big5), "台湾资料");
  EXPECT_EQ(Big5ToGbkSimplified(std::string("abc\0\xBB\x4F", 6)), "abc");
}

TEST(GbkToUtf8, ForTerminalsAndFileNames) {
  EXPECT_EQ(GbkToUtf8("聚货仓"), "\xE8\x81\x9A\xE8\xB4\xA7\xE4\xBB\x93");
  EXPECT_EQ(Utf8ToGbk(GbkToUtf8("全角　空格")), "全角　空格");
}

}  // namespace
}  // namespace jhc
