// The seller's listing defaults as a run applies them, each alone, in every
// layout: the row differs from the row without them in exactly the cells the
// option names, and a value the options refuse changes nothing.
#include <gtest/gtest.h>

#include <map>

#include "collect/seller_rules.hpp"
#include "package/package_row.hpp"
#include "support/package_csv.hpp"
#include "support/settings_listing_defaults.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

ItemRecord Record() {
  ItemRecord r;
  r.itemId = "520000000101";
  r.title = "2015夏季新款雪纺连衣裙";
  r.cid = "50000671";
  r.province = "浙江";
  r.city = "杭州";
  r.price = "128.00";
  r.quantity = "57";
  r.pictureList = "0123456789abcdef0123456789abcdef:1:0:|;";
  r.skuProps = "128.00:57::1627207:28341;;";
  return r;
}

// The record's row in the layout after the run's seller rules, as Python's
// csv module reads it.
std::vector<std::string> RowCells(const SellerOptionValues& options, PackageLayout layout) {
  test::TempDir dir;
  const SellerRules rules = PrepareSellerRules(options, dir.path(), {});
  ItemRecord record = Record();
  ApplySellerRules(rules, record);
  const std::optional<PackageRow> row = AssemblePackageRow(record, layout, "127.0.0.1:1");
  EXPECT_TRUE(row);
  if (!row) return {};
  EXPECT_TRUE(WritePackageFile(row->text, layout, dir / "p.csv").ok);
  const test::ParsedCsv csv = test::ReadPackageWithPython(
      dir / "p.csv", layout == PackageLayout::Current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
  EXPECT_TRUE(csv.ok) << csv.error;
  if (csv.rows.empty()) return {};
  EXPECT_EQ(csv.rows.back().size(), PackageCellCount(layout));
  return csv.rows.back();
}

struct ListingCase {
  const char* name;
  ListingDefaults listing;
  // 0-based cell -> value, by layout: 4.X, then 5.X and the current layout
  // (whose first 45 cells are those of 5.X).
  std::map<std::size_t, std::string> changed4;
  std::map<std::size_t, std::string> changed5;
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class ListingDefaultsRows : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingDefaultsRows, ChangeExactlyTheirCells) {
  const ListingCase& c = GetParam();
  SellerOptionValues options;
  options.listing = c.listing;
  for (PackageLayout layout : {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const std::vector<std::string> off = RowCells(SellerOptionValues{}, layout);
    const std::vector<std::string> on = RowCells(options, layout);
    ASSERT_EQ(on.size(), off.size());
    std::map<std::size_t, std::string> changed;
    for (std::size_t i = 0; i < on.size(); ++i)
      if (on[i] != off[i]) changed[i] = on[i];
    EXPECT_EQ(changed, layout == PackageLayout::V4X ? c.changed4 : c.changed5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingDefaultsRows,
    ::testing::Values(
        ListingCase{"AllOff", {}, {}, {}},
        ListingCase{"OuterIdFromSource", test::OuterIdFromSource(), {{40, "520000000101"}}, {{33, "520000000101"}}},
        ListingCase{"PostageId", test::PostageId(" 10086"), {{29, "10086"}}, {{22, "10086"}}},
        ListingCase{"Location", test::Location("上海", "上海"), {{4, "上海"}, {5, "上海"}}, {{4, "上海"}, {5, "上海"}}},
        ListingCase{"ShopCategories", test::ShopCategories("123, 456"), {{2, "123,456"}}, {{2, "123,456"}}},
        // Values the options refuse never reach a row.
        ListingCase{"BadPostageId", test::PostageId("包邮"), {}, {}},
        ListingCase{"ProvinceWithoutCity", test::Location("上海", ""), {}, {}},
        ListingCase{"BadShopCategories", test::ShopCategories("123;456"), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingDefaultsRowsTogether, AllAtOnceInTheCurrentLayout) {
  SellerOptionValues options;
  options.listing = {true, "10086", "上海", "上海", "7,8"};
  const std::vector<std::string> cells = RowCells(options, PackageLayout::Current);
  ASSERT_EQ(cells.size(), kPackageCellsCurrent);
  EXPECT_EQ(cells[2], "7,8");
  EXPECT_EQ(cells[4], "上海");
  EXPECT_EQ(cells[5], "上海");
  EXPECT_EQ(cells[22], "10086");
  EXPECT_EQ(cells[33], "520000000101");
  EXPECT_EQ(cells[36], "520000000101");  // num_id stays
}

}  // namespace
}  // namespace jhc
