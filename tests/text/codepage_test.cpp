#include <gtest/gtest.h>

#include "text/codepage.hpp"
#include "text/html_to_gbk.hpp"

namespace jhc {
namespace {

TEST(Utf8ToGbk, ConvertsAndEndsAtTheFirstZero) {
  EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), "中文");
  EXPECT_EQ(Utf8ToGbk(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(Utf8ToGbk(""), "");
  EXPECT_EQ(Utf8ToGbk("\xEF\xBC\x8C"), "，") << "full-width comma";
}

TEST(Utf8ToGbk, LosesNoCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"euro sign is byte 0x80 of the code page", "\xE6\xAC\xA7\xE5\x85\x83\xE2\x82\xAC", "欧元\x80"},
      {"emoji carried as a reference", "a\xF0\x9F\x98\x80z", "a&#128512;z"},
      {"trade mark sign carried", "\xE2\x84\xA2", "&#8482;"},
      {"yen sign carried by number", "\xC2\xA5", "&#165;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    // Back to UTF-8 with the carried characters read as themselves.
    EXPECT_EQ(GbkToUtf8(c.gbk).find('?'), std::string::npos);
  }
  // The pattern engine's way back from code points carries them likewise.
  EXPECT_EQ(EncodeGbkLossless(L"\u2122\u20AC\u4E2D"), "&#8482;\x80中");
  EXPECT_EQ(EncodeGbkLossless(DecodeGbkLossless("欧元\x80")), "欧元\x80");
}

TEST(Utf8HtmlToGbk, CharactersGbkLacksBecomeCharacterReferences) {
  struct HtmlCase {
    const char* name;
    std::string utf8;
    std::string gbk;
  };
  const HtmlCase cases[] = {
      {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", "中文"},
      {"yen sign by its name", "<s>\xC2\xA5</s><strong>99</strong>", "<s>&yen;</s><strong>99</strong>"},
      {"middle dot GBK has", "T\xE6\x81\xA4 \xC2\xB7 x", "T恤 · x"},
      {"emoji by number", "a\xF0\x9F\x98\x80z", "a&#128512;z"},
      {"won sign by number", "\xE2\x82\xA9", "&#8361;"},
      {"references already written stay", "&amp;&lt;&#20013;", "&amp;&lt;&#20013;"},
      {"ends at the first zero", std::string("ab\0\xC2\xA5", 4), "ab"},
      {"empty", "", ""},
  };
  for (const HtmlCase& c : cases) EXPECT_EQ(Utf8HtmlToGbk(c.utf8), c.gbk) << c.name;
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

TEST(GbkToUtf16Le, TwoBytesACharacterLowByteFirst) {
  // 聚 U+805A, the full-width space U+3000, 上 U+4E0A (whose low byte is a line feed).
  EXPECT_EQ(GbkToUtf16Le("聚a　上\r\n"), std::string("\x5A\x80"
                                                     "a\0"
                                                     "\x00\x30"
                                                     "\x0A\x4E"
                                                     "\r\0\n\0",
                                                     12));
  EXPECT_EQ(GbkToUtf16Le(""), "");
}

TEST(Utf16LeToUtf8, PairsJoinAndWhatStandsForNoCharacterBecomesTheReplacement) {
  // 聚 U+805A, U+1F600 as a surrogate pair, then a lone high surrogate and an odd last byte.
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x5A\x80"
                                      "a\0"
                                      "\x3D\xD8\x00\xDE",
                                      8)),
            "\xE8\x81\x9A"
            "a"
            "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16LeToUtf8(std::string("\x3D\xD8"
                                      "a\0",
                                      4)),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(Utf16LeToUtf8(std::string("a\0\x41", 3)), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16LeToUtf8(""), "");
}

}  // namespace
}  // namespace jhc
