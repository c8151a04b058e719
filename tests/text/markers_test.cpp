// Marker extractors and GBK-aware searching.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/gbk.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

// 0x81 0x41 is one GBK character whose trail byte is the ASCII code of "A";
// 0x81 0x61 likewise hides an "a".
const std::string kHiddenA = "\x81\x41";
const std::string kHiddenLowerA = "\x81\x61";

TEST(FindGbk, NeverMatchesInsideADoubleByteCharacter) {
  const std::string text = kHiddenA + "xyA";
  EXPECT_EQ(FindGbk(text, "A"), 4u);
  EXPECT_EQ(InStr(text, "A"), 5);
  EXPECT_EQ(FindGbk(kHiddenA + kHiddenA, "\x41\x81"), std::string::npos);
  // A lone lead byte before an ASCII byte is its own character, so the ASCII one is a boundary.
  EXPECT_EQ(FindGbk("\x81 A", "A"), 2u);
}

TEST(FindGbk, FromABoundaryAndNextBoundary) {
  const std::string text = "中A" + kHiddenA + "A";  // D6 D0 41 81 41 41
  EXPECT_EQ(NextBoundary(text, 0, 1), 2u) << "offset 1 is inside 中";
  EXPECT_EQ(NextBoundary(text, 2, 4), 5u) << "offset 4 is the trail of the hidden A";
  EXPECT_EQ(FindGbkFromBoundary(text, "A", 3), 5u);
  EXPECT_EQ(FindGbk(text, "A", 1), 2u);
  EXPECT_EQ(FindLastGbk(text, "A"), 5u);
  EXPECT_EQ(FindLastGbk(kHiddenA, "A"), std::string::npos);
}

// The boundary at or after every offset, from every boundary before it, is
// the one a walk over the characters from the start reaches: in runs of
// double-byte characters whose trail bytes look like ASCII, after bytes
// below 0x40 (which no character shares) and around lone lead bytes.
TEST(FindGbk, NextBoundaryIsTheWalkFromTheStart) {
  const std::string texts[] = {
      "中A" + kHiddenA + "A",
      kHiddenA + kHiddenA + kHiddenLowerA + kHiddenA,
      "<p>" + kHiddenA + "=" + kHiddenA + kHiddenA + " x" + kHiddenLowerA,
      "\x81 \x81\x81\x41\x20\xfe\xfe\x40\x3f\x81",
      "\x81\x81\x81\x81\x81\x81\x41",
      "plain ascii, no GBK at all",
  };
  for (const std::string& text : texts) {
    std::vector<std::size_t> boundaries;
    for (std::size_t p = 0; p < text.size(); p += GbkCharLength(text, p)) boundaries.push_back(p);
    boundaries.push_back(text.size());
    for (std::size_t target = 0; target <= text.size(); ++target) {
      const std::size_t expected = *std::lower_bound(boundaries.begin(), boundaries.end(), target);
      for (std::size_t from : boundaries) {
        if (from > target) break;
        EXPECT_EQ(NextBoundary(text, from, target), expected) << "target " << target << " from " << from;
      }
    }
  }
}

TEST(FindGbk, IgnoringCaseFoldsOnlyStandaloneAsciiLetters) {
  // The trail byte 0x61 ("a") must not be taken for "A", nor 0x41 for "a".
  EXPECT_EQ(FindGbk(kHiddenLowerA, kHiddenA, 0, Case::Ignore), std::string::npos);
  EXPECT_EQ(FindGbk(kHiddenA + "b", "ab", 0, Case::Ignore), std::string::npos);
  EXPECT_EQ(FindGbk("xx" + kHiddenA + "TITLE", "title", 0, Case::Ignore), 4u);
  EXPECT_EQ(AsciiLowerGbk(kHiddenA + "AB"), kHiddenA + "ab");
  EXPECT_EQ(AsciiUpperGbk(kHiddenLowerA + "ab"), kHiddenLowerA + "AB");
  EXPECT_TRUE(StartsWithNoCase("HTTPS://x", "https://"));
  EXPECT_FALSE(StartsWithNoCase("http", "https://"));
  EXPECT_TRUE(EqualsNoCase("Shop.Test", "shop.test"));
  EXPECT_FALSE(EqualsNoCase("shop.test", "shop.tes"));
}

TEST(TextBetween, Cases) {
  struct Case {
    const char* name;
    std::string text, left, right;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "<a>value</a>", "<a>", "</a>", "value"},
      {"case ignored by default", "<TITLE>Shop</TITLE>", "<title>", "</title>", "Shop"},
      {"quote placeholder in both markers", "x \"one\" \"two\"", "#引号", "#引号", "one"},
      {"placeholder inside a marker", "{\"title\":\"毛衣\"}", "title#引号:#引号", "#引号", "毛衣"},
      {"right marker missing", "<a>value", "<a>", "</a>", ""},
      {"left marker missing", "value</a>", "<a>", "</a>", ""},
      {"adjacent markers", "<a></a>", "<a>", "</a>", ""},
      {"right searched after left only", "</a><a>v</a>", "<a>", "</a>", "v"},
      {"marker hidden in a trail byte is skipped", kHiddenA + "A1A", "A", "A", "1"},
      {"Chinese markers", "价格：123元", "价格：", "元", "123"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextBetween(c.text, c.left, c.right), c.expected) << c.name;
  EXPECT_EQ(TextBetween("<TITLE>x</TITLE>", "<title>", "</title>", jhc::Case::Sensitive), "");
}

// An empty value between present markers is found; a missing marker is not.
TEST(HasTextBetween, TellsAnEmptyValueFromMissingMarkers) {
  EXPECT_TRUE(HasTextBetween("<a></a>", "<a>", "</a>"));
  EXPECT_TRUE(HasTextBetween("{\"pages\":[\"\"]}", "pages#引号:[#引号", "#引号]"));
  EXPECT_FALSE(HasTextBetween("<a>value", "<a>", "</a>"));
  EXPECT_FALSE(HasTextBetween("</a><a>", "<a>", "</a>"));
  EXPECT_FALSE(HasTextBetween("", "<a>", "</a>"));
  EXPECT_FALSE(HasTextBetween("<A></A>", "<a>", "</a>", jhc::Case::Sensitive));
}

TEST(TextBetweenFrom, IgnoresALeftMarkerBeforeTheStartPosition) {
  std::string text = "title\":\"early\"";
  text.append(6000 - text.size(), ' ');
  text += "TITLE\":\"late\"";
  EXPECT_EQ(TextBetweenFrom(text, "title#引号:#引号", "\"", 5000, Case::Ignore), "late");
  // Case matters by default.
  EXPECT_EQ(TextBetweenFrom(text, "title#引号:#引号", "\"", 5000), "");
  // Only before the start: nothing.
  EXPECT_EQ(TextBetweenFrom(text.substr(0, 4000), "title#引号:#引号", "\"", 5000, Case::Ignore), "");
  // The start position counts 1-based: a marker exactly at it is found.
  EXPECT_EQ(TextBetweenFrom("ab[x]", "[", "]", 3), "x");
  EXPECT_EQ(TextBetweenFrom("ab[x]", "[", "]", 4), "");
}

TEST(TextAround, ThreeForms) {
  const std::string cookie = "a=1; path=/; b=2";
  EXPECT_EQ(TextAround(cookie, "path=", ""), "/; b=2");
  EXPECT_EQ(TextAround(cookie, "", ";"), "a=1");
  EXPECT_EQ(TextAround(cookie, "b=", ";"), "");
  EXPECT_EQ(TextAround(cookie, "a=", ";"), "1");
  EXPECT_EQ(TextAround(cookie, "PATH=", ""), "") << "exact search";
  EXPECT_EQ(TextAround(cookie, "", "#"), "");
}

TEST(TextAfterLast, Cases) {
  EXPECT_EQ(TextAfterLast("3/25", "/"), "25");
  EXPECT_EQ(TextAfterLast("1/2/40", "/"), "40");
  EXPECT_EQ(TextAfterLast("40", "/"), "");
  EXPECT_EQ(TextAfterLast("a||b||c", "||"), "c");
  EXPECT_EQ(TextAfterLast("a/", "/"), "");
}

TEST(Trim, SpacesAndFullWidthSpacesOnly) {
  EXPECT_EQ(Trim("  \xA1\xA1x y\xA1\xA1 "), "x y");
  EXPECT_EQ(Trim("\tx\r\n"), "\tx\r\n");
  EXPECT_EQ(Trim("   "), "");
  // C4 A1 is one character; the A1 after it is a lone byte, so no full-width space ends this text.
  EXPECT_EQ(Trim("\xC4\xA1\xA1"), "\xC4\xA1\xA1");
  EXPECT_EQ(Trim("\xC4\xA1\xA1\xA1"), "\xC4\xA1");
}

TEST(ReplaceMany, ChainsPairsWithCountStartAndCase) {
  EXPECT_EQ(ReplaceMany("a+b?c*", {{"?", "\\?"}, {"*", "\\*"}, {"+", "\\+"}}), "a\\+b\\?c\\*");
  // Each pair works on the result of the previous one.
  EXPECT_EQ(ReplaceMany("ab", {{"a", "b"}, {"b", "c"}}), "cc");
  EXPECT_EQ(ReplaceMany("xxxx", {{"x", "y"}}, {.start = 1, .count = 2}), "yyxx");
  EXPECT_EQ(ReplaceMany("xxxx", {{"x", "y"}}, {.start = 3}), "xxyy");
  EXPECT_EQ(ReplaceMany("Ab", {{"a", "z"}}), "Ab") << "plain replacements respect case";
  EXPECT_EQ(ReplaceMany("Ab", {{"a", "z"}}, {.letterCase = Case::Ignore}), "zb");
  EXPECT_EQ(ReplaceMany("abc", {{"", "z"}}), "abc");
  EXPECT_EQ(ReplaceMany(kHiddenA + "A", {{"A", "-"}}), kHiddenA + "-");
}

}  // namespace
}  // namespace jhc
