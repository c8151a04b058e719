/*
 * Checks the listing defaults where they are refused, where they are normalised and where they
 * pass through the options file. The table cases send a value through CheckListingDefaults and,
 * when it is refused, on through CheckSellerOptions and WriteSellerOptions, so the same message
 * has to come out of all three. The later tests compare whole ListingDefaults values, first after
 * normalising and then after a trip through the LISTING section of a temporary options.ini.
 */
#include "settings/listing_defaults.hpp"

#include <gtest/gtest.h>

#include "settings/seller_options.hpp"
#include "support/settings_listing_defaults.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

struct CheckCase {
  const char* name;
  ListingDefaults values;
  // The whole message, compared for equality, so a case also fails when the refusal of another
  // field comes out.
  const char* refusal;  // nullptr: accepted
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class ListingDefaultsCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ListingDefaultsCheck, RefusesWithTheFieldNamed) {
  const CheckCase& c = GetParam();
  const std::optional<std::string> problem = CheckListingDefaults(c.values);
  if (c.refusal == nullptr) {
    // The streamed part is evaluated only when the expectation fails, which is when there is a
    // message to dereference.
    EXPECT_FALSE(problem) << *problem;
    return;
  }
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, c.refusal);
  // The seller's options refuse them the same way, and nothing is written.
  SellerOptionValues v;
  // Everything else in v keeps its default, so the listing is the only part that can cause the
  // refusal.
  v.listing = c.values;
  EXPECT_EQ(CheckSellerOptions(v), problem);
  test::TempDir dir;
  IniFile ini(dir / "options.ini");
  EXPECT_EQ(WriteSellerOptions(v, ini), problem);
  // The folder is new, so a file here would mean that the write had started before its check was
  // done.
  EXPECT_FALSE(std::filesystem::exists(dir / "options.ini"));
}

// The city of CityOnlySpaces is an ideographic space and a plain one: it counts as empty, so the
// province stands alone and is refused. Full-width digits and the full-width comma are refused
// too, while plain spaces around a number or a category pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingDefaultsCheck,
    ::testing::Values(CheckCase{"AllOff", {}, nullptr}, CheckCase{"OuterId", test::OuterIdFromSource(), nullptr},
                      CheckCase{"PostageDigits", test::PostageId("10086"), nullptr},
                      CheckCase{"PostageSpaced", test::PostageId(" 10086 "), nullptr},
                      CheckCase{"PostageLetters", test::PostageId("12a"), kPostageIdRefused},
                      CheckCase{"PostageNegative", test::PostageId("-1"), kPostageIdRefused},
                      CheckCase{"PostageDecimal", test::PostageId("1.5"), kPostageIdRefused},
                      CheckCase{"PostageFullWidthDigits", test::PostageId("１２"), kPostageIdRefused},
                      CheckCase{"Location", test::Location("浙江", "杭州"), nullptr},
                      CheckCase{"ProvinceAlone", test::Location("浙江", ""), kLocationRefused},
                      CheckCase{"CityAlone", test::Location("", "杭州"), kLocationRefused},
                      CheckCase{"CityOnlySpaces", test::Location("浙江", "　 "), kLocationRefused},
                      CheckCase{"OneCategory", test::ShopCategories("123"), nullptr},
                      CheckCase{"Categories", test::ShopCategories("123,456, 789"), nullptr},
                      CheckCase{"CategoryEmptyPart", test::ShopCategories("123,,456"), kShopCategoriesRefused},
                      CheckCase{"CategoryTrailingComma", test::ShopCategories("123,"), kShopCategoriesRefused},
                      CheckCase{"CategoryFullWidthComma", test::ShopCategories("123，456"), kShopCategoriesRefused},
                      CheckCase{"CategoryName", test::ShopCategories("新品"), kShopCategoriesRefused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingDefaults, NormalisedAsARunWritesThem) {
  // The city ends in an ideographic space, which is trimmed like a plain one. In the categories
  // the blanks go around each part, so " 123 , 456,789 " becomes "123,456,789".
  const ListingDefaults n = NormaliseListingDefaults({true, " 10086 ", " 浙江 ", "杭州　", " 123 , 456,789 "});
  EXPECT_EQ(n, (ListingDefaults{true, "10086", "浙江", "杭州", "123,456,789"}));
  EXPECT_EQ(NormaliseListingDefaults({}), ListingDefaults{});
}

TEST(ListingDefaults, StoredInTheirOwnSectionAndReadBack) {
  test::TempDir dir;
  // A section from elsewhere is put there first, to show below that the write leaves it alone.
  test::WriteFileBytes(dir / "options.ini", "[SAVE]\r\ntype=4\r\n");
  IniFile ini(dir / "options.ini");
  SellerOptionValues v;
  v.listing = {true, "10086", "浙江", "杭州", "123, 456"};
  ASSERT_FALSE(WriteSellerOptions(v, ini));
  EXPECT_EQ(ini.read("LISTING", "outer_id"), "真");
  EXPECT_EQ(ini.read("LISTING", "postage_id"), "10086");
  EXPECT_EQ(ini.read("LISTING", "province"), "浙江");
  EXPECT_EQ(ini.read("LISTING", "city"), "杭州");
  EXPECT_EQ(ini.read("LISTING", "seller_cids"), "123,456");
  EXPECT_EQ(ini.read("SAVE", "type"), "4");
  // The file holds the normalised list, so the typed "123, 456" has to lose its space before the
  // whole value can compare equal.
  v.listing.shopCategories = "123,456";
  EXPECT_EQ(ReadSellerOptions(ini), v);
}

TEST(ListingDefaults, AStoredValueThatIsNoLongerUsableIsDroppedAlone) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "options.ini",
                       "[LISTING]\r\nouter_id=真\r\npostage_id=abc\r\nprovince=浙江\r\nseller_cids=1,2\r\n");
  const ListingDefaults l = ReadSellerOptions(IniFile(dir / "options.ini")).listing;
  // The province is dropped with the bad postage number because it has no city, and half a
  // location is not usable. The outer id flag and the categories survive.
  EXPECT_EQ(l, (ListingDefaults{true, "", "", "", "1,2"}));
}

}  // namespace
}  // namespace jhc
