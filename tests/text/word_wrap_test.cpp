// Terminal text wrapped by words, English and Chinese.
#include "text/word_wrap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/codepage.hpp"

namespace jhc {
namespace {

// Literals here compile to GBK; the texts under test are UTF-8.
std::string U8(const char* gbk) { return GbkToUtf8(gbk); }

// Cuts at each line end. Text after the last one is not returned but makes the check below fail,
// because start then stops short of the size. For "a\nb\n" start goes 0, 2, 4, which is the size.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "the text ends in a line end";
  return lines;
}

TEST(DisplayWidth, WideCharactersTakeTwoColumns) {
  EXPECT_EQ(DisplayWidth(""), 0u);
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  EXPECT_EQ(DisplayWidth(U8("数据包")), 6u);
  EXPECT_EQ(DisplayWidth(U8("a，b")), 4u);
  // Two UTF-8 bytes but one character, so counting bytes would give 2.
  EXPECT_EQ(DisplayWidth(std::string("\xc3\xa9")), 1u);
}

TEST(WrapText, BreaksAtSpacesAndBetweenChineseCharacters) {
  struct Case {
    const char* name;
    std::string text;
    // first is the column where the first line already stands; indent is the number of spaces that
    // open each later line. With width 10, indent 4 and first 5, "aa bb" ends at 5 + 5 = 10 and
    // fits, while "cc dd" ends at 4 + 5 = 9.
    std::size_t width, indent, first;
    std::string expected;
  };
  const Case cases[] = {
      {"fits", "one two", 20, 0, 0, "one two\n"},
      {"at_spaces", "one two three four", 9, 0, 0, "one two\nthree\nfour\n"},
      {"indent_and_first_column", "aa bb cc dd", 10, 4, 5, "aa bb\n    cc dd\n"},
      {"long_word_alone", "a verylongword b", 6, 0, 0, "a\nverylongword\nb\n"},
      {"spaces_collapse_at_breaks", "aa   bb", 4, 0, 0, "aa\nbb\n"},
      {"chinese", U8("数据包存放位置"), 8, 0, 0, U8("数据包存\n放位置\n")},
      // Closing punctuation stays with the character before it.
      {"closing_punctuation", U8("数据包，存放"), 6, 0, 0, U8("数据\n包，存\n放\n")},
      // An opening bracket goes with the character after it.
      {"opening_bracket", U8("数据（包）"), 6, 0, 0, U8("数据\n（包）\n")},
      {"mixed", U8("用 --pages 指定页码"), 12, 0, 0, U8("用 --pages\n指定页码\n")},
      {"narrow_after_wide", U8("页码1-30"), 6, 0, 0, U8("页码\n1-30\n")},
      {"hard_break", "one\ntwo", 20, 2, 0, "one\n  two\n"},
      {"empty", "", 20, 0, 0, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapText(c.text, c.width, c.indent, c.first), c.expected);
  }
}

TEST(WrapText, NoLineIsWiderThanAskedAndNothingIsLost) {
  const std::string english =
      "after the run, write the items that failed or never started as a list file (give it to -i to pick up "
      "where the run stopped); addresses whose page could not be read are in it too";
  const std::string chinese = U8("运行结束后，把失败或没有开始的宝贝写成列表文件（交给 -i 即可从停下的地方继续）");
  // Eleven widths, 30 to 100; the step of 7 gives odd and even ones, so two-column characters meet
  // both.
  for (std::size_t width = 30; width <= 100; width += 7) {
    SCOPED_TRACE(width);
    for (const std::string& text : {english, chinese}) {
      const std::vector<std::string> lines = Lines(WrapText(text, width, 8, 8));
      std::string joined;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // WrapText was told that the first line starts at column 8, but its text does not hold
        // those columns, so they are added here; later lines carry their indent as real spaces.
        const std::size_t column = i == 0 ? 8 : 0;
        EXPECT_LE(column + DisplayWidth(lines[i]), width) << lines[i];
        std::string body = i == 0 ? lines[i] : lines[i].substr(8);
        if (i > 0) {
          EXPECT_EQ(lines[i].substr(0, 8), std::string(8, ' '));
        }
        // A break replaces one space in English and none between Chinese characters.
        if (i > 0 && !joined.empty() && static_cast<unsigned char>(joined.back()) < 0x80 &&
            static_cast<unsigned char>(body.front()) < 0x80) {
          joined += ' ';
        }
        joined += body;
      }
      // A break takes the space it stands for: compare without spaces.
      const auto solid = [](std::string t) {
        std::erase(t, ' ');
        return t;
      };
      EXPECT_EQ(solid(joined), solid(text));
      // The exact comparison is for English alone: a space lost at a break between ASCII and
      // Chinese, as around -i, is not put back by the join above.
      if (text == english) {
        EXPECT_EQ(joined, text);
      }
    }
  }
}

}  // namespace
}  // namespace jhc
