/*
 * Checks the seller's options on their way to and from options.ini: the bounds they are held to,
 * the refusal that stops a write, the fallback when a stored value cannot be used, and the model
 * that announces changes. WriteSellerOptions and CheckSellerOptions return a message when they
 * refuse and an empty optional otherwise, so success is tested with a FALSE check. Reading reports
 * nothing and turns an unusable option off.
 */
#include "settings/seller_options.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

TEST(SellerOptions, MissingFileGivesEverythingOff) {
  test::TempDir dir;
  EXPECT_EQ(ReadSellerOptions(IniFile(dir / "options.ini")), SellerOptionValues{});
}

TEST(SellerOptions, WriteThenReadGivesTheSameValuesAndKeepsOtherSections) {
  test::TempDir dir;
  // A section that the seller options do not own, there to be found unchanged after the write.
  test::WriteFileBytes(dir / "options.ini", "[DL_PIC]\r\ndownload=真\r\n");
  IniFile ini(dir / "options.ini");
  SellerOptionValues v;
  v.price = PriceRule{true, "12.5", "3", PriceRounding::Point99, "9.9"};
  v.applyTitleRules = true;
  v.cutLongTitles = true;
  v.skipDuplicates = true;
  v.keepListBetweenStarts = true;
  v.portableFolder = "D:\\淘宝助理数据包\\";
  v.zipPackage = true;
  ASSERT_FALSE(WriteSellerOptions(v, ini));
  EXPECT_EQ(ReadSellerOptions(ini), v);
  EXPECT_EQ(ini.read("DL_PIC", "download"), "真");
  EXPECT_EQ(ini.read("TITLE", "cut_long"), "真");
}

TEST(SellerOptions, ValuesThatAreNoAmountsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* percent;
    const char* fixed;
    const char* floor;
    const char* folder;
  };
  // One value is wrong in each row: a negative percentage, a word for an amount, an amount with
  // three decimals, and a folder that is not an absolute path.
  const Case cases[] = {
      {"-5", "0", "0", ""}, {"5", "abc", "0", ""}, {"5", "0", "1.234", ""}, {"5", "0", "0", "数据包"}};
  for (const Case& c : cases) {
    // A new folder for each row, so a file left by one cannot hide or fake the result of the next.
    test::TempDir dir;
    IniFile ini(dir / "options.ini");
    SellerOptionValues v;
    v.price = PriceRule{true, c.percent, c.fixed, PriceRounding::None, c.floor};
    v.portableFolder = c.folder;
    const auto problem = WriteSellerOptions(v, ini);
    ASSERT_TRUE(problem) << c.percent << " " << c.fixed << " " << c.floor;
    EXPECT_FALSE(std::filesystem::exists(dir / "options.ini"));
  }
}

// The price rule's bounds: a percentage of 0 to 1,000, an added amount and
// a floor of 0 to 1,000,000 yuan.
TEST(SellerOptions, PriceRuleBounds) {
  struct Case {
    const char* percent;
    const char* fixed;
    const char* floor;
    const char* problem;  // a text of the message, or nullptr when accepted
  };
  // The bounds themselves pass, and 0.01 above them does not. The very long numbers must be
  // refused with the same message as those just past the bound.
  const Case cases[] = {
      {"0", "0", "0", nullptr},
      {"1000", "1000000", "1000000.00", nullptr},
      {"1000.01", "0", "0", "加价百分比必须是0到1000之间的数字"},
      {"999999999999999", "0", "0", "加价百分比必须是0到1000之间的数字"},
      {"5", "1000000.01", "0", "加价金额必须是0到1000000元之间的数字"},
      {"5", "99999999999999", "0", "加价金额"},
      {"5", "0", "1000001", "最低价必须是0到1000000元之间的数字"},
  };
  for (const Case& c : cases) {
    SellerOptionValues v;
    v.price = PriceRule{true, c.percent, c.fixed, PriceRounding::None, c.floor};
    const std::optional<std::string> problem = CheckSellerOptions(v);
    if (!c.problem) {
      EXPECT_FALSE(problem) << c.percent << " " << c.fixed << " " << c.floor << ": " << *problem;
      continue;
    }
    ASSERT_TRUE(problem) << c.percent << " " << c.fixed << " " << c.floor;
    // A part of the message is enough, since one row gives only its opening words.
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
  // A rule stored past a bound is read back off.
  test::TempDir dir;
  test::WriteFileBytes(dir / "options.ini", "[PRICE]\r\non=真\r\npercent=5000\r\n");
  // A percentage of 5000 is past the 1000 that a save accepts, so the rule comes back disabled
  // although the file says it is on.
  EXPECT_FALSE(ReadSellerOptions(IniFile(dir / "options.ini")).price.enabled);
}

TEST(SellerOptions, AStoredRuleThatIsNoLongerAnAmountStaysOff) {
  test::TempDir dir;
  // Two sections are bad at once, to show that each falls back by itself.
  test::WriteFileBytes(dir / "options.ini", "[PRICE]\r\non=真\r\npercent=lots\r\n[PORTABLE]\r\nfolder=relative\r\n");
  const SellerOptionValues v = ReadSellerOptions(IniFile(dir / "options.ini"));
  EXPECT_FALSE(v.price.enabled);
  EXPECT_TRUE(v.portableFolder.empty());
}

TEST(SellerOptions, ModelNotifiesOnlyOnARealChange) {
  SellerOptions model;
  int changes = 0;
  Subscription s = model.subscribe([&] { ++changes; });
  // A new model already holds the defaults, so setting them again is no change.
  model.setValues(SellerOptionValues{});
  EXPECT_EQ(changes, 0);
  SellerOptionValues v;
  v.skipDuplicates = true;
  model.setValues(v);
  // The same value a second time must stay silent, which keeps the count at 1.
  model.setValues(v);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace jhc
