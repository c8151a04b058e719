#include "text/carried_characters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jhc {
namespace {

// UTF-16LE bytes of code units, for comparing with the written layout.
std::string Utf16(std::u16string_view units) {
  std::string out;
  for (const char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST(CarriedCharacters, OnlyReferencesToCharactersGbkLacksAreCarried) {
  struct Case {
    const char* name;
    std::string gbk;
    std::vector<char32_t> carried;
    std::string without;
  };
  const Case cases[] = {
      {"trade mark and emoji, each once", "A&#8482;B&#128512;&#8482;", {0x2122, 0x1F600}, "AB"},
      {"the yen sign by name", "&yen;99", {0xA5}, "99"},
      {"a reference to a character GBK has is text", "&#20013;&#60;", {}, "&#20013;&#60;"},
      {"the euro sign is GBK's own", "&#8364;\x80", {}, "&#8364;\x80"},
      {"no closing semicolon, no reference", "&#8482 x", {}, "&#8482 x"},
      {"controls and surrogates are not carried", "&#7;&#55357;", {}, "&#7;&#55357;"},
      {"past the last code point", "&#1114112;", {}, "&#1114112;"},
      {"an escaped ampersand stays escaped", "&amp;#8482;", {}, "&amp;#8482;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CarriedCharacters(c.gbk), c.carried);
    EXPECT_EQ(WithoutCarriedCharacters(c.gbk), c.without);
  }
  EXPECT_EQ(CodePointNames({0x2122, 0x1F600}), "U+2122 U+1F600");
}

TEST(CarriedCharacters, Utf16IsWrittenWithTheCharactersThemselves) {
  EXPECT_EQ(GbkToUtf16LeResolved("中&#8482;\x80&#128512;&#60;"), Utf16(u"中\u2122\u20AC\U0001F600&#60;"));
  EXPECT_EQ(GbkToUtf16LeResolved("&yen;"), Utf16(u"\u00A5"));
  EXPECT_EQ(GbkToUtf16LeResolved(""), "");
}

TEST(CarriedCharacters, TitleBytesCountACarriedCharacterAsTwo) {
  struct Case {
    const char* name;
    std::string title;
    std::size_t bytes;
    std::size_t limit;
    std::string cut;
  };
  const Case cases[] = {
      {"ASCII", "abcdef", 6, 4, "abcd"},
      {"never half a Chinese character", "ab中文", 6, 3, "ab"},
      {"never half a reference", "a&#8482;b", 4, 2, "a"},
      {"a reference that fits stays whole", "a&#8482;b", 4, 3, "a&#8482;"},
      {"fits already", "中文", 4, 60, "中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkTitleBytes(c.title), c.bytes);
    EXPECT_EQ(CutGbkTitle(c.title, c.limit), c.cut);
  }
}

}  // namespace
}  // namespace jhc
