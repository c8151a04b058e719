#include "collect/item_basic_info.hpp"

#include <gtest/gtest.h>

#include "support/collect_fake_network.hpp"
#include "text/codepage.hpp"

namespace jhc {
namespace {

using test::Utf8;

std::string PaddedAnswer(std::string_view head, std::string_view tail) {
  std::string answer(head);
  answer.resize(5000, ' ');
  answer += tail;
  return answer;
}

TEST(ExtractTitle, IsSearchedFromByte5000AndDecodesEveryReference) {
  const std::string answer = PaddedAnswer(
      "\"title\":\"page head\"", "\"title\":\"A&apos;B &lt;C&gt; D&middot;E &amp; F &#8482;&#20013;&#x6587;&ldquo;\"");
  // What GBK lacks (the trade mark sign) stays carried as a reference.
  EXPECT_EQ(ExtractTitle(answer), "A'B <C> D·E & F &#8482;中文“");
}

TEST(ExtractTitle, AnswerShorterThan5000BytesHasNoTitle) {
  std::string answer = "\"title\":\"短答案\"";
  answer.resize(4990, ' ');
  EXPECT_EQ(ExtractTitle(answer), "");
}

TEST(ExtractTitle, StartMarkerIgnoresCase) {
  EXPECT_EQ(ExtractTitle(PaddedAnswer("", "\"TITLE\":\"连衣裙\"")), "连衣裙");
}

TEST(ExtractCategoryId, TakesTextBetweenItemMarkerAndAmpersand) {
  EXPECT_EQ(ExtractCategoryId("x?cat=Item%5F50010850&spm=1"), "50010850");
  EXPECT_EQ(ExtractCategoryId("no category here"), "");
}

TEST(IsMallAnswer, RespectsCase) {
  EXPECT_TRUE(IsMallAnswer("<title>天猫Tmall.com</title>"));
  EXPECT_FALSE(IsMallAnswer("<title>天猫tmall.com</title>"));
}

TEST(DetailProps, SplitsCommaValuesAndKeepsSemicolonsAsDoubleSlash) {
  const std::string json = Utf8(
      u8R"({"data":{"props":[{"name":"品牌","value":"花花公子"},{"name":"颜色分类","value":"红色,蓝色"},)"
      u8R"({"name":"材质","value":"棉;麻"}],"descInfo":{}}})");
  const std::string gbkJson = Utf8ToGbk(json);
  EXPECT_EQ(DetailPropsFromMobileJson(gbkJson), "品牌:花花公子;颜色分类:红色;颜色分类:蓝色;材质:棉//麻;");
}

// Characters GBK lacks arrive carried as "&#N;": their ";" is no separator,
// neither for the pairs nor for the values read from them.
TEST(DetailProps, CarriedCharactersStayWhole) {
  const std::string json = Utf8(
      u8R"({"data":{"props":[{"name":"品牌","value":"锦绣™坊;😀"},)"
      u8R"({"name":"厂名","value":"某厂™"}],"descInfo":{}}})");
  const std::string detailProps = DetailPropsFromMobileJson(Utf8ToGbk(json));
  EXPECT_EQ(detailProps, "品牌:锦绣&#8482;坊//&#128512;;厂名:某厂&#8482;;");
  EXPECT_NE(FoodSafetyText(detailProps, "", false).find(";factory:某厂&#8482;;"), std::string::npos);
}

TEST(DetailProps, MissingListGivesNothing) { EXPECT_EQ(DetailPropsFromMobileJson("{\"error\":1}"), ""); }

TEST(FoodSafety, ItemWithoutDataGetsEveryKeyAndTheFixedDates) {
  EXPECT_EQ(FoodSafetyText("", "", false),
            "contact:;design_code:;factory:;factory_site:;food_additive:;mix:;period:;plan_storage:;"
            "prd_license_no:;product_date_end:100-01-01;product_date_start:100-01-01;stock_date_end:100-01-09;"
            "stock_date_start:100-01-02;supplier:;");
}

TEST(FoodSafety, OrdinaryItemReadsPropsAndDatesAndWritesFullWidthCommas) {
  const std::string props =
      "厂名:某某食品,有限公司;厂址:杭州;厂家联系方式:0571-1;配料表:面粉,糖;储藏方法:阴凉;保质期:180天;"
      "食品添加剂:无;产品标准号:GB1;生产许可证编号:QS1;";
  const std::string answer = "<div>生产日期: 2015-8-3 至 2015-12-28 </div>";
  EXPECT_EQ(FoodSafetyText(props, answer, false),
            "contact:0571-1;design_code:GB1;factory:某某食品，有限公司;factory_site:杭州;food_additive:无;"
            "mix:面粉，糖;period:180天;plan_storage:阴凉;prd_license_no:QS1;product_date_end:2015-12-28;"
            "product_date_start:2015-08-03;stock_date_end:2016-01-05;stock_date_start:2015-12-29;"
            "supplier:某某食品，有限公司;");
}

TEST(FoodSafety, MallMarkersCarryTabsAndSpaces) {
  const std::string answer = "生产日期: \r\n" + std::string(10, '\t') + "    2016-02-28 " + std::string(10, '\t') +
                             "     至 2016-02-28" + std::string(9, '\t') + "</div>";
  const std::string text = FoodSafetyText("", answer, true);
  EXPECT_NE(text.find("product_date_end:2016-02-28;product_date_start:2016-02-28;stock_date_end:2016-03-07;"
                      "stock_date_start:2016-02-29;"),
            std::string::npos)
      << text;
  // The ordinary markers do not fit a mall page.
  EXPECT_NE(FoodSafetyText("", answer, false).find("product_date_start:100-01-01"), std::string::npos);
}

TEST(FoodSafety, DatesInEveryFormShopsWriteAreRead) {
  struct Case {
    const char* page;
    const char* expected;
  };
  const Case cases[] = {
      {"生产日期: 2015年8月3日 至 2015年8月13日 </div>",
       "product_date_end:2015-08-13;product_date_start:2015-08-03;stock_date_end:2015-08-21;"
       "stock_date_start:2015-08-14;"},
      {"生产日期: 20150803 至 20150813 </div>",
       "product_date_end:2015-08-13;product_date_start:2015-08-03;stock_date_end:2015-08-21;"
       "stock_date_start:2015-08-14;"},
  };
  for (const Case& c : cases) {
    const std::string text = FoodSafetyText("", c.page, false);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}

TEST(FoodSafety, InvalidDatesCountAsTheDefault) {
  const std::string text = FoodSafetyText("", "生产日期: 2015-02-30 至 明天 </div>", false);
  EXPECT_NE(text.find("product_date_end:100-01-01;product_date_start:100-01-01;"), std::string::npos) << text;
}

TEST(ParseDateText, AcceptsCalendarDatesOnly) {
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  };
  const Case cases[] = {{"2015-08-03", true, 2015, 8, 3},
                        {"2015-8-3", true, 2015, 8, 3},
                        {"2016/2/29", true, 2016, 2, 29},
                        {"2015-02-29", false, 0, 0, 0},
                        {"2015-13-01", false, 0, 0, 0},
                        {"", false, 0, 0, 0},
                        {"2015-08-03 10:00", true, 2015, 8, 3},
                        {"2015-08-03x", false, 0, 0, 0},
                        // The forms shops write beside the dashed one.
                        {"2015年8月3日", true, 2015, 8, 3},
                        {"2015年08月13日", true, 2015, 8, 13},
                        {"2015年8月3", true, 2015, 8, 3},
                        {"2015年2月30日", false, 0, 0, 0},
                        {"2015年8日", false, 0, 0, 0},
                        {"20150813", true, 2015, 8, 13},
                        {"20150813 08:00", true, 2015, 8, 13},
                        {"20151313", false, 0, 0, 0},
                        {"2015081", false, 0, 0, 0},
                        {"201508130", false, 0, 0, 0}};
  for (const Case& c : cases) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(ParseDateText(c.text, y, m, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d)) << c.text;
    }
  }
}

TEST(SplitLocation, ProvincesOfTwoAndThreeCharacters) {
  struct Case {
    const char* location;
    const char* province;
    const char* city;
  };
  const Case cases[] = {{"黑龙江哈尔滨", "黑龙江", "哈尔滨"},
                        {"内蒙古呼和浩特", "内蒙古", "呼和浩特"},
                        {"浙江杭州", "浙江", "杭州"},
                        {"上海", "上海", "上海"},
                        {"", "", ""}};
  for (const Case& c : cases) {
    const ItemLocation l = SplitLocation(c.location);
    EXPECT_EQ(l.province, c.province) << c.location;
    EXPECT_EQ(l.city, c.city) << c.location;
  }
}

TEST(SplitLocation, CityKeepsAtMostFiftyCharacters) {
  std::string location = "广东";
  for (int i = 0; i < 60; ++i) location += "市";
  EXPECT_EQ(SplitLocation(location).city.size(), 100u);
}

TEST(PriceAndStock, MallReadsTheItemAnswer) {
  const std::string answer = "<input name=\"region\" value=\"浙江杭州\"/>\"reservePrice\":\"199.00\",\"quantity\":321,";
  const PriceAndStock p = ExtractPriceAndStock(answer, "\"sendCity\":\"上海\"", true);
  EXPECT_EQ(p.province, "浙江");
  EXPECT_EQ(p.city, "杭州");
  EXPECT_EQ(p.price, "199.00");
  EXPECT_EQ(p.quantity, "321");
}

TEST(PriceAndStock, OrdinaryItemReadsLocationAndQuantityFromTheStockAnswer) {
  const std::string stock = "{\"sendCity\":\"黑龙江哈尔滨\",\"stock\":        \"57\"}";
  const PriceAndStock p = ExtractPriceAndStock("price:88.50,", stock, false);
  EXPECT_EQ(p.province, "黑龙江");
  EXPECT_EQ(p.city, "哈尔滨");
  EXPECT_EQ(p.price, "88.50");
  EXPECT_EQ(p.quantity, "57");
  const PriceAndStock none = ExtractPriceAndStock("price:88.50,", "", false);
  EXPECT_EQ(none.province, "");
  EXPECT_EQ(none.city, "");
  EXPECT_EQ(none.quantity, "");
}

}  // namespace
}  // namespace jhc
