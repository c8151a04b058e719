/*
 * Runs tables of GBK byte strings through two HTML reference decoders and through the detection
 * and conversion of text files, and compares the results byte for byte. The first decoder answers
 * in GBK, so a reference to a character that GBK lacks has to stay a reference; the second answers
 * in UTF-8 and reads those too, and one check feeds the first one's output to the second. The file
 * tests sort bytes into GBK, UTF-8 or neither and then check which of the three the conversion
 * changes.
 */
#include "text/html_references.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/text_file_encoding.hpp"

namespace jhc {
namespace {

struct ReferenceCase {
  // Printed when a check fails, so that the row can be told from its neighbours.
  const char* name;
  std::string gbk;
  std::string decoded;
};

TEST(DecodeHtmlReferences, ReadsReferencesAsABrowserReadsText) {
  // Two rows traced: "&notit;" matches the legacy name "&not", U+00AC, which GBK lacks, so it
  // comes out as "&#172;" with "it;" left behind it. "&#0;" and the numbers beyond U+10FFFF turn
  // into U+FFFD, which GBK lacks as well, hence "&#65533;".
  const ReferenceCase cases[] = {
      {"named", "真丝连衣裙 &lt;新款&gt; &quot;x&quot; &apos;y&apos;", "真丝连衣裙 <新款> \"x\" 'y'"},
      {"names GBK has", "&middot;&times;&deg;&ldquo;x&rdquo;&hellip;&mdash;", "·×°“x”…—"},
      {"decoded once", "&amp;lt; &amp;amp;", "&lt; &amp;"},
      {"decimal, hexadecimal, without \";\"", "&#20013;&#x6587;&#X6587;&#20013 z", "中文文中 z"},
      {"legacy name without \";\"", "&amp x &AMP;&LT", "& x &<"},
      {"longest name wins", "&notin; &notit;", "&#8713; &#172;it;"},
      {"unknown or empty stays", "&foo; & &#; &#x; &", "&foo; & &#; &#x; &"},
      {"GBK lacks it: a number", "&hearts; &#128512; &nbsp;", "&#9829; &#128512; &#160;"},
      {"GBK lacks it: the yen sign by name", "&yen;&#165;&#xA5;", "&yen;&yen;&yen;"},
      {"two characters", "&NotEqualTilde;", "&#8770;&#824;"},
      {"out of range, surrogate, zero", "&#1114112;&#xD800;&#0;&#99999999999;", "&#65533;&#65533;&#65533;&#65533;"},
      // Code page 936 writes the euro sign as the one byte 0x80.
      {"0x80 to 0x9F as Windows-1252", "&#128;&#150;&#129;",
       "\x80"
       "–&#129;"},
      {"full-width space", "&#12288;", "　"},
      // 0x81 0x26 is no character: the byte stays, the reference after it is read.
      {"bytes that are not GBK stay", "\x81&lt;\xFF", "\x81<\xFF"},
      // "&" can be no trail byte, but a letter can: 0x81 0x61 is one character.
      {"a trail byte is no name", "\x81\x61mp;", "\x81\x61mp;"},
      {"nothing to do", "雪纺衬衫", "雪纺衬衫"},
  };
  for (const ReferenceCase& c : cases) {
    const std::string once = DecodeHtmlReferences(c.gbk);
    EXPECT_EQ(once, c.decoded) << c.name;
    // What stays a reference reads back as the same character.
    if (c.gbk.find("&amp;") == std::string::npos) {
      // Input with "&amp;" is left out because decoding it can make a new reference: "&amp;lt;"
      // gives "&lt;", and a second call would go on to "<".
      EXPECT_EQ(DecodeHtmlReferences(once), once) << c.name;
    }
  }
}

// A u8 literal is an array of char8_t in C++20 and does not convert to std::string, so its bytes
// are read as char. The copy ends at the first NUL, so this does not suit texts that hold one.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// For showing: every reference read, those to characters GBK lacks too.
TEST(DecodeHtmlReferences, ToUtf8ReadsEveryReference) {
  struct Case {
    const char* name;
    std::string gbk;
    std::string utf8;
  };
  // "&yen;" shows the difference from the GBK decoder: there it stays as written, here it becomes
  // U+00A5.
  const Case cases[] = {
      {"GBK lacks them", "手工刺绣旗袍 &quot;苏绣&quot; &#8482; &lsaquo;定制&gt;",
       Utf8(u8"手工刺绣旗袍 \"苏绣\" \u2122 \u2039定制>")},
      {"a no-break space, an ampersand", "雪纺半身裙 百褶 &#9829;&#160;2件&amp;包邮",
       Utf8(u8"雪纺半身裙 百褶 \u2665\u00A02件&包邮")},
      {"as GBK writes them", "&yen;&#128512;", Utf8(u8"\u00A5\U0001F600")},
      {"two characters", "&NotEqualTilde;", Utf8(u8"\u2242\u0338")},
      {"out of range", "&#1114112;", Utf8(u8"\uFFFD")},
      {"unknown stays", "&foo; & &#;", "&foo; & &#;"},
      {"nothing to do", "雪纺衬衫", Utf8(u8"雪纺衬衫")},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlReferencesToUtf8(c.gbk), c.utf8) << c.name;
  // What the GBK decoder leaves as a reference is what this one reads.
  EXPECT_EQ(DecodeHtmlReferencesToUtf8(DecodeHtmlReferences("&hearts;&trade;")), Utf8(u8"\u2665\u2122"));
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  TextFileEncoding encoding;
};

TEST(TextFileEncoding, TellsGbkFromUtf8) {
  // Plain ASCII fits both encodings and counts as GBK. In the surrogate row ED A0 is a double-byte
  // character and the 0x80 after it the euro sign, so the bytes pass as GBK once UTF-8 has refused
  // them.
  const EncodingCase cases[] = {
      {"ASCII", "[SAVE]\r\ntype=4\r\n", TextFileEncoding::Gbk},
      {"empty", "", TextFileEncoding::Gbk},
      {"GBK", "download=真\r\n", TextFileEncoding::Gbk},
      {"GBK with the euro sign", "\x80 9", TextFileEncoding::Gbk},
      {"UTF-8", "download=\xE7\x9C\x9F\r\n", TextFileEncoding::Utf8},
      {"UTF-8 behind a byte-order mark", "\xEF\xBB\xBF[SAVE]", TextFileEncoding::Utf8},
      {"a cut UTF-8 character that is no GBK either", "ab\xE7", TextFileEncoding::Neither},
      {"Latin-1", "caf\xE9=>x", TextFileEncoding::Neither},
      {"0xFF", "a\xFF", TextFileEncoding::Neither},
      {"a zero byte: taken as it is",
       std::string("x\0\xE7\x9C\x9F"
                   "A",
                   6),
       TextFileEncoding::Gbk},
      // Neither overlong forms nor surrogates are UTF-8; these bytes are GBK.
      {"overlong slash", "\xC0\xAF", TextFileEncoding::Gbk},
      {"encoded surrogate", "\xED\xA0\x80", TextFileEncoding::Gbk},
  };
  for (const EncodingCase& c : cases) EXPECT_EQ(DetectTextFileEncoding(c.bytes), c.encoding) << c.name;
  // The literal is split because "d" is a hexadecimal digit and would otherwise be read as part of
  // the escape "\xBF". The byte-order mark is dropped from the result.
  EXPECT_EQ(TextFileToGbk("\xEF\xBB\xBF"
                          "download=\xE7\x9C\x9F"),
            "download=真");
  EXPECT_EQ(TextFileToGbk("download=真"), "download=真");
  // Bytes that are neither encoding come back unchanged, with no error and no replacement
  // character.
  EXPECT_EQ(TextFileToGbk("caf\xE9"), "caf\xE9");
  // The explicit length keeps the NUL inside the text: three bytes of mark, "a", the NUL and three
  // bytes of UTF-8 make 8. The mark settles the encoding here, although a zero byte without one
  // makes the text count as GBK.
  EXPECT_EQ(TextFileToGbk(std::string("\xEF\xBB\xBF"
                                      "a\0\xE7\x9C\x9F",
                                      8)),
            std::string("a\0真", 4));
}

}  // namespace
}  // namespace jhc
