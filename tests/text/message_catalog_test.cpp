// The catalogue of the programs' own texts: which language the environment
// asks for, the compiled catalogue's bytes, and the texts Tr() gives.
#include "text/message_catalog.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "text/codepage.hpp"

namespace jhc {
namespace {

// Literals here compile to GBK; the texts under test are UTF-8.
std::string U8(const char* gbk) { return GbkToUtf8(gbk); }

TEST(UiLanguage, TheFirstSetOfLcAllLcMessagesAndLangDecides) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    UiLanguage expected;
  };
  // The language part has to be exactly "zh", ended by "_", "." or the end of the value, which is
  // why "zhx_YY" is English. The first variable that is set decides even when it names another
  // language: LC_ALL "C" beats a Chinese LANG.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, UiLanguage::English},
      {nullptr, nullptr, "zh_CN.UTF-8", UiLanguage::Chinese},
      {nullptr, nullptr, "zh_TW.Big5", UiLanguage::Chinese},
      {nullptr, nullptr, "zh", UiLanguage::Chinese},
      {nullptr, nullptr, "zh.UTF-8", UiLanguage::Chinese},
      {nullptr, nullptr, "C.UTF-8", UiLanguage::English},
      {nullptr, nullptr, "en_US.UTF-8", UiLanguage::English},
      {nullptr, nullptr, "zhx_YY", UiLanguage::English},
      {"C", nullptr, "zh_CN.UTF-8", UiLanguage::English},
      {"zh_CN.UTF-8", "C", "C", UiLanguage::Chinese},
      {nullptr, "zh_CN.GB18030", "en_GB.UTF-8", UiLanguage::Chinese},
      {nullptr, "de_DE.UTF-8", "zh_CN.UTF-8", UiLanguage::English},
      // An empty variable is as good as unset.
      {"", "", "zh_SG.UTF-8", UiLanguage::Chinese},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, so an unset variable is shown as "-".
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(UiLanguageFrom(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

// A compiled catalogue as msgfmt lays it out: header, count, the two
// tables of (length, offset), then the strings, each followed by a NUL.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian) {
  // Shifts pick the bytes, so the output does not depend on the byte order of the machine running
  // the test. 0x950412de becomes 95 04 12 de in big-endian order and de 12 04 95 in little-endian
  // order.
  const auto word = [bigEndian](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      out += static_cast<char>((v >> shift) & 0xffU);
    }
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  // The header is seven words of four bytes, so the first table starts at 28.
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * n;
  // A table row takes eight bytes. With four entries the translations' table starts at 28 + 32 =
  // 60 and the strings at 92.
  std::uint32_t offset = translations + 8 * n;
  std::string head, tables, strings;
  word(head, 0x950412deU);
  word(head, 0);
  word(head, n);
  word(head, originals);
  word(head, translations);
  // The last two header words describe the optional hash table; zero size means there is none.
  word(head, 0);
  word(head, 0);
  std::string translationTable;
  // The first pass writes the ids and the second the translations, with one running offset across
  // both. The rows of the second table therefore have to be collected apart until the first is
  // complete.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [id, text] : entries) {
      const std::string& s = pass == 0 ? id : text;
      // The length leaves out the closing NUL, while the offset below counts it. An id with a NUL
      // inside, as plurals have, keeps its full length here.
      word(pass == 0 ? tables : translationTable, static_cast<std::uint32_t>(s.size()));
      word(pass == 0 ? tables : translationTable, offset);
      strings += s;
      strings += '\0';
      offset += static_cast<std::uint32_t>(s.size()) + 1;
    }
  }
  // The parts must be joined in this order, since the offsets were computed for it.
  return head + tables + translationTable + strings;
}

// The empty id carries the catalogue's header. A plural entry holds both English forms in one id
// with a NUL between them: 7 + 1 + 8 = 16 bytes, a length that must be given or the literal would
// end at the NUL.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"no item was added from %1", U8("没有从 %1 加入任何宝贝")},
    {std::string("%1 item\0%1 items", 16), U8("%1 个宝贝")},
    {"moved: %1 then %2", U8("先 %2 后 %1")},
};

TEST(MessageCatalog, ReadsBothByteOrdersSkipsTheHeaderAndKeepsThePluralsFirstForm) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const auto catalog = MessageCatalog::Parse(MoBytes(kEntries, bigEndian));
    ASSERT_TRUE(catalog.has_value());
    // Four entries went in; the header is not counted and cannot be looked up.
    EXPECT_EQ(catalog->size(), 3u);
    EXPECT_EQ(catalog->find(""), nullptr);
    ASSERT_NE(catalog->find("no item was added from %1"), nullptr);
    EXPECT_EQ(*catalog->find("no item was added from %1"), U8("没有从 %1 加入任何宝贝"));
    ASSERT_NE(catalog->find("%1 item"), nullptr);
    // The id is found by its part before the NUL, the singular form.
    EXPECT_EQ(*catalog->find("%1 item"), U8("%1 个宝贝"));
    EXPECT_EQ(catalog->find("not in it"), nullptr);
  }
}

TEST(MessageCatalog, RefusesBytesThatAreNoCatalogue) {
  const std::string good = MoBytes(kEntries, false);
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string tableOutside = good;
  // Byte 12 is the low byte of the originals' table offset in little-endian order, so 28 becomes
  // 240.
  tableOutside[12] = static_cast<char>(0xf0);  // the originals' table far beyond the end
  std::string stringOutside = good;
  // This skips the 28 bytes of header, the first row of eight bytes and the second row's length
  // word. The offset stored there goes from 93 to 255.
  stringOutside[28 + 8 + 4] = static_cast<char>(0xff);  // the second string's offset
  // Cutting the last eight bytes leaves both tables intact but takes away the end of the last
  // translation, so checking the tables alone would not catch it.
  for (const auto& [name, bytes] :
       std::vector<std::pair<const char*, std::string>>{{"empty", ""},
                                                        {"short", good.substr(0, 10)},
                                                        {"bad_magic", badMagic},
                                                        {"table_outside", tableOutside},
                                                        {"string_outside", stringOutside},
                                                        {"cut_strings", good.substr(0, good.size() - 8)}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(MessageCatalog::Parse(bytes).has_value());
  }
  EXPECT_FALSE(MessageCatalog::Load("/nonexistent/juhuocang.mo").has_value());
}

// The installed catalogue is shared by the whole process, so it is removed after the test;
// otherwise the next test would start with translated texts.
class TrTest : public testing::Test {
 protected:
  void TearDown() override { InstallMessageCatalog(std::nullopt); }
};

TEST_F(TrTest, TranslatesWhatTheCatalogueHoldsAndKeepsTheRestEnglish) {
  EXPECT_STREQ(Tr("no item was added from %1"), "no item was added from %1");
  InstallMessageCatalog(MessageCatalog::Parse(MoBytes(kEntries, false)));
  EXPECT_EQ(std::string(Tr("no item was added from %1")), U8("没有从 %1 加入任何宝贝"));
  EXPECT_STREQ(Tr("untranslated"), "untranslated");
  // A text given out earlier stays valid when another catalogue comes.
  const char* earlier = Tr("no item was added from %1");
  // The new catalogue replaces the old one and is not merged with it: the text translated a moment
  // ago is English again. The pointer from before must still be readable, so installing may not
  // free the old texts.
  InstallMessageCatalog(MessageCatalog::Parse(MoBytes({{"x", "y"}}, false)));
  EXPECT_EQ(std::string(earlier), U8("没有从 %1 加入任何宝贝"));
  EXPECT_STREQ(Tr("no item was added from %1"), "no item was added from %1");
  InstallMessageCatalog(std::nullopt);
  EXPECT_STREQ(Tr("x"), "x");
}

TEST_F(TrTest, ArgumentsGoWhereTheTranslationPutsThem) {
  struct Case {
    const char* msgid;
    // The list does not own its elements. Their array lives as long as the cases below, so a copy
    // of a row must not outlive them.
    std::initializer_list<std::string_view> args;
    const char* english;
    std::string chinese;
  };
  // The Chinese text has "%2" first, so filling by number puts "B" before "A"; filling in order of
  // appearance would swap them. The last msgid is in no catalogue here, so both columns are
  // English.
  const Case cases[] = {
      {"moved: %1 then %2", {"A", "B"}, "moved: A then B", U8("先 B 后 A")},
      // An argument's own "%2" is not read again.
      {"no item was added from %1", {"a%2b"}, "no item was added from a%2b", U8("没有从 a%2b 加入任何宝贝")},
      // A placeholder without its argument stays; "%" alone stays.
      {"moved: %1 then %2", {"A"}, "moved: A then %2", U8("先 %2 后 A")},
      {"100% of %1", {"x"}, "100% of x", "100% of x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgid);
    // Both states are set anew for each row, since the row before left the Chinese catalogue
    // installed.
    InstallMessageCatalog(std::nullopt);
    EXPECT_EQ(TrArgs(c.msgid, c.args), c.english);
    InstallMessageCatalog(MessageCatalog::Parse(MoBytes(kEntries, false)));
    EXPECT_EQ(TrArgs(c.msgid, c.args), c.chinese);
  }
}

TEST_F(TrTest, TheGbkFormConvertsTheTranslationAndLeavesTheArgumentsAlone) {
  InstallMessageCatalog(MessageCatalog::Parse(MoBytes(kEntries, false)));
  // The path is already GBK, as a caller would hold it, while the catalogue's text is UTF-8.
  // Converting after the path was put in would read its GBK bytes as UTF-8, so the conversion has
  // to come first.
  const std::string gbkPath = Utf8ToGbk(U8("/home/卖家/列表.txt"));
  const std::string text = TrGbk("no item was added from %1", {gbkPath});
  EXPECT_EQ(text, Utf8ToGbk(U8("没有从 ")) + gbkPath + Utf8ToGbk(U8(" 加入任何宝贝")));
  EXPECT_EQ(GbkToUtf8(text), U8("没有从 /home/卖家/列表.txt 加入任何宝贝"));
}

}  // namespace
}  // namespace jhc
