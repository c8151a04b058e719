#include "collect/price_rule.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace jhc {
namespace {

struct PriceCase {
  const char* name;
  const char* percent;
  const char* fixed;
  PriceRounding rounding;
  const char* floor;
  const char* price;
  const char* expected;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PriceRuleTest : public testing::TestWithParam<PriceCase> {};

TEST_P(PriceRuleTest, RaisesRoundsAndHoldsTheFloor) {
  const PriceCase& c = GetParam();
  const PriceRule rule{true, c.percent, c.fixed, c.rounding, c.floor};
  EXPECT_EQ(ApplyPriceRule(rule, c.price), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceRuleTest,
    testing::Values(
        PriceCase{"Percent", "15", "0", PriceRounding::None, "0", "100.00", "115.00"},
        PriceCase{"FractionalPercentHalfFenUp", "12.5", "0", PriceRounding::None, "0", "0.04", "0.05"},
        PriceCase{"FixedAfterPercent", "10", "3.5", PriceRounding::None, "0", "20", "25.50"},
        PriceCase{"WholeYuanGoesUp", "0", "0", PriceRounding::WholeYuan, "0", "12.01", "13.00"},
        PriceCase{"WholeYuanKeepsWhole", "0", "0", PriceRounding::WholeYuan, "0", "12.00", "12.00"},
        PriceCase{"Point9SameYuan", "0", "0", PriceRounding::Point9, "0", "12.34", "12.90"},
        PriceCase{"Point9NextYuan", "0", "0", PriceRounding::Point9, "0", "12.95", "13.90"},
        PriceCase{"Point99", "0", "0", PriceRounding::Point99, "0", "12.98", "12.99"},
        PriceCase{"Point99Exact", "20", "0", PriceRounding::Point99, "0", "10.00", "12.99"},
        PriceCase{"Floor", "0", "0", PriceRounding::None, "9.9", "1.00", "9.90"},
        PriceCase{"FloorBelowPriceLeavesIt", "0", "0", PriceRounding::None, "5", "8", "8.00"},
        PriceCase{"RangeBothEnds", "10", "0", PriceRounding::None, "0", "10.00-20.00", "11.00-22.00"},
        PriceCase{"NotAnAmountUnchanged", "10", "0", PriceRounding::None, "0", "面议", "面议"},
        PriceCase{"EmptyUnchanged", "10", "0", PriceRounding::None, "0", "", ""},
        // The bounds at their largest, on the largest price text
        // that reads as an amount: the result is exact.
        PriceCase{"LargestRuleOnLargestPrice", "1000", "1000000", PriceRounding::Point99, "1000000", "999999999999999",
                  "11000000000999989.99"},
        PriceCase{"FloorAtItsBound", "0", "0", PriceRounding::None, "1000000", "1", "1000000.00"},
        // A rule past its bounds (refused before a run) changes no price.
        PriceCase{"PercentPastItsBoundUnchanged", "999999999999999", "0", PriceRounding::None, "0", "10.00", "10.00"},
        PriceCase{"FixedPastItsBoundUnchanged", "0", "1000000.01", PriceRounding::None, "0", "10-20", "10-20"}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(PriceRule, DisabledLeavesEveryByte) {
  PriceRule rule;
  rule.percent = "50";
  EXPECT_EQ(ApplyPriceRule(rule, "12.3"), "12.3");
  EXPECT_EQ(ApplyPriceRuleToSkus(rule, "1:2::3:4;;"), "1:2::3:4;;");
}

TEST(PriceRule, SkuListOfBothShapesChangesOnlyPrices) {
  const PriceRule rule{true, "10", "0", PriceRounding::None, "0"};
  // Several pairs per path, a single pair, and the closing ";".
  EXPECT_EQ(ApplyPriceRuleToSkus(rule, "99.00:10::1627207:28320;20509:28383;89.50:0::1627207:28341;;"),
            "108.90:10::1627207:28320;20509:28383;98.45:0::1627207:28341;;");
  // A SKU without a price keeps its empty price; a list with no SKU is ";".
  EXPECT_EQ(ApplyPriceRuleToSkus(rule, ":5::1:2;;"), ":5::1:2;;");
  EXPECT_EQ(ApplyPriceRuleToSkus(rule, ";"), ";");
  EXPECT_EQ(ApplyPriceRuleToSkus(rule, ""), "");
}

TEST(PriceRule, ParsesAndFormatsFen) {
  EXPECT_EQ(ParseYuan("12"), 1200);
  EXPECT_EQ(ParseYuan("12.5"), 1250);
  EXPECT_EQ(ParseYuan("0.07"), 7);
  EXPECT_FALSE(ParseYuan("12."));
  EXPECT_FALSE(ParseYuan(".5"));
  EXPECT_FALSE(ParseYuan("1e3"));
  EXPECT_EQ(FormatYuan(1207), "12.07");
  EXPECT_EQ(FormatYuan(5), "0.05");
}

}  // namespace
}  // namespace jhc
