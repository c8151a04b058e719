#include "text/html_references.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/text_file_encoding.hpp"

namespace jhc {
namespace {

struct ReferenceCase {
  const char* name;
  std::string gbk;
  std::string decoded;
};

TEST(DecodeHtmlReferences, ReadsReferencesAsABrowserReadsText) {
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
      EXPECT_EQ(DecodeHtmlReferences(once), once) << c.name;
    }
  }
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  TextFileEncoding encoding;
};

TEST(TextFileEncoding, TellsGbkFromUtf8) {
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
  EXPECT_EQ(TextFileToGbk("\xEF\xBB\xBF"
                          "download=\xE7\x9C\x9F"),
            "download=真");
  EXPECT_EQ(TextFileToGbk("download=真"), "download=真");
  EXPECT_EQ(TextFileToGbk("caf\xE9"), "caf\xE9");
  EXPECT_EQ(TextFileToGbk(std::string("\xEF\xBB\xBF"
                                      "a\0\xE7\x9C\x9F",
                                      8)),
            std::string("a\0真", 4));
}

}  // namespace
}  // namespace jhc
