#include "collect/title_rules.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "collect/seller_rules.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"

namespace jhc {
namespace {

struct TitleCase {
  const char* name;
  const char* rules;
  const char* title;
  const char* expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleRulesTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleRulesTest, AppliesInOrder) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(ApplyTitleRules(ParseTitleRules(c.rules), c.title), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleRulesTest,
    testing::Values(
        TitleCase{"Replace", "包邮=>特价\n", "包邮 雪纺连衣裙 包邮", "特价 雪纺连衣裙 特价"},
        TitleCase{"RemoveLeavesNoDoubleSpace", "正品\n", "天猫 正品 真丝连衣裙", "天猫 真丝连衣裙"},
        TitleCase{"OrderMatters", "A=>B\nB=>C\n", "A B", "C C"},
        TitleCase{"CommentsAndBlankLinesSkipped", "# 注释\n\n  \r\n新款=>2027款\r\n", "新款 连衣裙", "2027款 连衣裙"},
        // A trail byte that looks like ASCII never matches: "@" is 0x40.
        TitleCase{"NoMatchInsideACharacter", "@=>x\n", "\x81\x40 a@b", "\x81\x40 axb"},
        // Whether a long title is cut is an option of its own.
        TitleCase{"LongTitleStaysWhole", "", "中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中",
                  "中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(LongTitles, AreCountedAfterTheRulesAndCutOnlyWhenAsked) {
  struct Case {
    const char* name;
    const char* rules;
    bool cut;
    std::string title;
    std::string expected;
    std::size_t bytes;
    bool overLimit;
  };
  const std::string thirty(60, 'a');
  const Case cases[] = {
      {"60 bytes fit", "", true, thirty, thirty, 60, false},
      {"over the limit, kept whole by default", "", false, thirty + "中", thirty + "中", 62, true},
      // 59 ASCII bytes then a Chinese character: the character does not fit.
      {"cut between characters", "", true, std::string(59, 'a') + "中文", std::string(59, 'a'), 63, true},
      {"never inside a carried character", "", true, std::string(59, 'a') + "&#8482;", std::string(59, 'a'), 61, true},
      {"the rules come first", "长词=>\n", true, std::string(58, 'a') + "长词", std::string(58, 'a'), 58, false},
      {"a blank at the cut goes", "", true, std::string(59, 'a') + " 中", std::string(59, 'a'), 62, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SellerRules rules;
    rules.cutLongTitles = c.cut;
    if (*c.rules) rules.titles = ParseTitleRules(c.rules);
    ItemRecord record;
    record.title = c.title;
    const TitleOutcome outcome = ApplySellerRules(rules, record);
    EXPECT_EQ(record.title, c.expected);
    EXPECT_EQ(outcome.bytes, c.bytes);
    EXPECT_EQ(outcome.overLimit, c.overLimit);
    EXPECT_EQ(outcome.cut, c.cut && c.overLimit);
  }
}

TEST(TitleRules, Utf8FileWithByteOrderMarkIsConverted) {
  // "包邮=>特价" in UTF-8 behind a byte-order mark.
  const TitleRules rules = ParseTitleRules("\xEF\xBB\xBF\xE5\x8C\x85\xE9\x82\xAE=>\xE7\x89\xB9\xE4\xBB\xB7\n");
  ASSERT_EQ(rules.rules.size(), 1u);
  EXPECT_EQ(rules.rules[0].from, "包邮");
  EXPECT_EQ(rules.rules[0].to, "特价");
}

TEST(TitleRules, MissingFileIsAnErrorNamingIt) {
  test::TempDir dir;
  const auto loaded = LoadTitleRules(dir / kTitleRulesFileName);
  ASSERT_TRUE(std::holds_alternative<TitleRulesError>(loaded));
  EXPECT_NE(std::get<TitleRulesError>(loaded).message.find(kTitleRulesFileName), std::string::npos);
}

TEST(TitleRules, FileIsReadAsGbk) {
  test::TempDir dir;
  test::WriteFileBytes(dir / kTitleRulesFileName, "包邮\r\n韩版=>欧美\r\n");
  const auto loaded = LoadTitleRules(dir / kTitleRulesFileName);
  ASSERT_TRUE(std::holds_alternative<TitleRules>(loaded));
  EXPECT_EQ(ApplyTitleRules(std::get<TitleRules>(loaded), "包邮 韩版 T恤"), "欧美 T恤");
}

// The same rules as a Windows editor saves them and as a Linux one does.
TEST(TitleRules, Utf8AndGbkFilesReadTheSame) {
  const std::string gbk = "# 我的规则\r\n包邮\r\n韩版=>欧美\r\n";
  struct Form {
    const char* name;
    std::string bytes;
  };
  const Form forms[] = {
      {"GBK", gbk},
      {"UTF-8", GbkToUtf8(gbk)},
      {"UTF-8 behind a byte-order mark", "\xEF\xBB\xBF" + GbkToUtf8(gbk)},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    test::TempDir dir;
    test::WriteFileBytes(dir / kTitleRulesFileName, form.bytes);
    const auto loaded = LoadTitleRules(dir / kTitleRulesFileName);
    ASSERT_TRUE(std::holds_alternative<TitleRules>(loaded));
    EXPECT_EQ(std::get<TitleRules>(loaded), ParseTitleRules(gbk));
    EXPECT_EQ(ApplyTitleRules(std::get<TitleRules>(loaded), "包邮 韩版 T恤"), "欧美 T恤");
  }
}

// Bytes that are neither GBK nor UTF-8 (here Latin-1 text and a cut
// character) are refused by name instead of being applied as rubbish.
TEST(TitleRules, AFileInNeitherEncodingIsAnErrorNamingIt) {
  test::TempDir dir;
  test::WriteFileBytes(dir / kTitleRulesFileName, "caf\xE9=>x\r\n\xD5");
  const auto loaded = LoadTitleRules(dir / kTitleRulesFileName);
  ASSERT_TRUE(std::holds_alternative<TitleRulesError>(loaded));
  const std::string& message = std::get<TitleRulesError>(loaded).message;
  EXPECT_NE(message.find("既不是GBK也不是UTF-8"), std::string::npos) << message;
  EXPECT_NE(message.find(kTitleRulesFileName), std::string::npos) << message;
}

}  // namespace
}  // namespace jhc
