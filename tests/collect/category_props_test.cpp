#include "collect/category_props.hpp"

#include <gtest/gtest.h>

namespace jhc {
namespace {

// The category definitions as the tool answers them (after conversion to GBK).
const std::string kDefinitions =
    R"j({"props":[{"name":"颜色分类","parent_pid":0,"parent_vid":0,"pid":1627207,"values":[)j"
    R"j({"name_alias":"红色","pid":1627207,"prop_name":"颜色分类","sort_order":0,"status":"normal","vid":28326},)j"
    R"j({"name_alias":"黑色","pid":1627207,"prop_name":"颜色分类","sort_order":1,"status":"normal","vid":28341}]},)j"
    R"j({"name":"尺码","parent_pid":0,"parent_vid":0,"pid":20509,"values":[)j"
    R"j({"name_alias":"S\/M","pid":20509,"prop_name":"尺码","sort_order":0,"status":"normal","vid":28314},)j"
    R"j({"name_alias":"X(大)","pid":20509,"prop_name":"尺码","sort_order":1,"status":"normal","vid":28315}]},)j"
    R"j({"name":"适用年龄","parent_pid":20000,"parent_vid":3271533,"pid":20017,"values":[)j"
    R"j({"name_alias":"18-24周岁","pid":20017,"prop_name":"年龄段","sort_order":0,"status":"normal","vid":654}]},)j"
    R"j({"name":"货号","parent_pid":0,"parent_vid":0,"pid":13021751,"values":[]}]})j";

TEST(MapDetailProps, KnownValuesBecomePidVidPairs) {
  const PropertyMapping m = MapDetailProps("颜色分类:红色;尺码:S/M;尺码:X(大);", kDefinitions, "", false);
  EXPECT_EQ(m.cateProps, "1627207:28326;20509:28314;20509:28315;");
  EXPECT_EQ(m.propAlias, "");
  EXPECT_EQ(m.inputPids, "");
  EXPECT_EQ(m.inputValues, "");
}

TEST(MapDetailProps, PropertyUnderAnotherParentFindsItsPid) {
  EXPECT_EQ(MapDetailProps("适用年龄:18-24周岁;", kDefinitions, "", false).cateProps, "20017:654;");
}

TEST(MapDetailProps, SellerAliasComesFromTheItemPage) {
  const std::string ordinaryPage =
      R"j(<li data-value="1627207:3232483" class="j"><a href="#"><span>宝石蓝</span></a></li>)j";
  const PropertyMapping ordinary = MapDetailProps("颜色分类:宝石蓝;", kDefinitions, ordinaryPage, false);
  EXPECT_EQ(ordinary.cateProps, "1627207:3232483;");
  EXPECT_EQ(ordinary.propAlias, "1627207:3232483:宝石蓝;");
  EXPECT_EQ(ordinary.inputPids, "");

  const std::string mallPage = R"j(<li data-value="1627207:3232484" title="天空蓝">)j";
  const PropertyMapping mall = MapDetailProps("颜色分类:天空蓝;", kDefinitions, mallPage, true);
  EXPECT_EQ(mall.cateProps, "1627207:3232484;");
  EXPECT_EQ(mall.propAlias, "1627207:3232484:天空蓝;");
  // The ordinary page pattern does not read a mall page.
  EXPECT_EQ(MapDetailProps("颜色分类:天空蓝;", kDefinitions, mallPage, false).propAlias, "");
}

TEST(MapDetailProps, FreeTextValuesBecomeCustomInputsNewestFirst) {
  const PropertyMapping m = MapDetailProps("货号:A100;颜色分类:红色;货号:B(200);", kDefinitions, "", false);
  EXPECT_EQ(m.cateProps, "13021751:573570674;1627207:28326;13021751:573570674;");
  EXPECT_EQ(m.inputPids, "13021751,13021751,");
  EXPECT_EQ(m.inputValues, "B(200),A100,");
  EXPECT_EQ(m.propAlias, "");
}

TEST(MapDetailProps, CarriedCharactersStayInTheirValue) {
  const PropertyMapping m = MapDetailProps("货号:A&#8482;1;颜色分类:红色;", kDefinitions, "", false);
  EXPECT_EQ(m.cateProps, "13021751:573570674;1627207:28326;");
  EXPECT_EQ(m.inputValues, "A&#8482;1,");
}

TEST(MapDetailProps, PropertyTheCategoryDoesNotKnowGetsNoPair) {
  // Without definitions no property has an id; with them, one the category
  // lacks has none either. Known pairs around it keep their places.
  const PropertyMapping none = MapDetailProps("品牌:无;", "", "", false);
  EXPECT_EQ(none.cateProps, "");
  EXPECT_EQ(none.inputPids, "");
  EXPECT_EQ(none.inputValues, "");
  EXPECT_EQ(none.unknown, std::vector<std::string>{"品牌:无"});
  const PropertyMapping mixed = MapDetailProps("颜色分类:红色;产地:火星;货号:A1;", kDefinitions, "", false);
  EXPECT_EQ(mixed.cateProps, "1627207:28326;13021751:573570674;");
  EXPECT_EQ(mixed.inputPids, "13021751,");
  EXPECT_EQ(mixed.inputValues, "A1,");
  EXPECT_EQ(mixed.unknown, std::vector<std::string>{"产地:火星"});
}

TEST(MapDetailProps, PairsWithoutValueStandAsTheyAre) {
  EXPECT_EQ(MapDetailProps("孤立;颜色分类:;", kDefinitions, "", false).cateProps, "孤立;颜色分类:;");
}

// Values that begin other values, and values holding pattern characters.
const std::string kLookAlikes =
    R"j({"props":[{"name":"尺码","parent_pid":0,"parent_vid":0,"pid":20509,"values":[)j"
    R"j({"name_alias":"36","pid":20509,"prop_name":"尺码","sort_order":0,"status":"normal","vid":28381},)j"
    R"j({"name_alias":"36.5","pid":20509,"prop_name":"尺码","sort_order":1,"status":"normal","vid":28382},)j"
    R"j({"name_alias":"S\/M","pid":20509,"prop_name":"尺码","sort_order":2,"status":"normal","vid":28314}]},)j"
    R"j({"name":"颜色分类","parent_pid":0,"parent_vid":0,"pid":1627207,"values":[)j"
    R"j({"name_alias":"军绿","pid":1627207,"prop_name":"颜色分类","sort_order":0,"status":"normal","vid":3232478},)j"
    R"j({"name_alias":"军绿色","pid":1627207,"prop_name":"颜色分类","sort_order":1,"status":"normal","vid":3232479},)j"
    R"j({"name_alias":"白色","pid":1627207,"prop_name":"颜色分类","sort_order":2,"status":"normal","vid":28320},)j"
    R"j({"name_alias":"X(大)","pid":1627207,"prop_name":"颜色分类","sort_order":3,"status":"normal","vid":28315}]}]})j";

// The item page's own options, one per group of lines as the marketplace writes them.
std::string OptionsPage(const std::vector<std::pair<std::string, std::string>>& options) {
  std::string page;
  for (const auto& [dataValue, shown] : options)
    page += "<li data-value=\"" + dataValue + "\" title=\"" + shown + "\">\r\n<a href=\"#\">\r\n<span>" + shown +
            "</span></a>\r\n</li>\r\n";
  return page;
}

TEST(MapDetailProps, EachPairChangesOnlyItsOwnSlotAndValuesMatchLiterally) {
  struct MappingCase {
    const char* name;
    std::string detailProps;
    std::string definitions;
    std::string page;
    PropertyMapping expected;  // cateProps, propAlias, inputPids, inputValues, unknown
  };
  const std::string lookAlikeOptions =
      OptionsPage({{"1627207:1001", "军绿"}, {"1627207:1002", "军绿色"}, {"1627207:1003", "白色"}});
  const MappingCase cases[] = {
      {"a value that begins the next one",
       "尺码:36;尺码:36.5;",
       kLookAlikes,
       "",
       {"20509:28381;20509:28382;", "", "", "", {}}},
      {"the longer value first", "尺码:36.5;尺码:36;", kLookAlikes, "", {"20509:28382;20509:28381;", "", "", "", {}}},
      {"a colour and its longer name",
       "颜色分类:军绿;颜色分类:军绿色;",
       kLookAlikes,
       "",
       {"1627207:3232478;1627207:3232479;", "", "", "", {}}},
      {"more than one colon: the first two parts",
       "尺码:36:欧码;颜色分类:白色;",
       kLookAlikes,
       "",
       {"20509:28381;1627207:28320;", "", "", "", {}}},
      {"a dot is a dot", "颜色分类:白.;", kLookAlikes, "", {"1627207:573570674;", "", "1627207,", "白.,", {}}},
      {"a bar is a bar",
       "颜色分类:黑色|白色;",
       kLookAlikes,
       "",
       {"1627207:573570674;", "", "1627207,", "黑色|白色,", {}}},
      {"a question mark is itself",
       "颜色分类:白色?;",
       kLookAlikes,
       "",
       {"1627207:573570674;", "", "1627207,", "白色?,", {}}},
      {"letters without regard to case", "尺码:s/m;", kLookAlikes, "", {"20509:28314;", "", "", "", {}}},
      {"brackets and slash as the definitions write them",
       "颜色分类:X(大);尺码:S/M;",
       kLookAlikes,
       "",
       {"1627207:28315;20509:28314;", "", "", "", {}}},
      {"no definitions: look-alike free texts",
       "颜色分类:军绿;颜色分类:军绿色;",
       "",
       "",
       {"", "", "", "", {"颜色分类:军绿", "颜色分类:军绿色"}}},
      {"no definitions: sizes sharing a start",
       "尺码:36;尺码:36.5;",
       "",
       "",
       {"", "", "", "", {"尺码:36", "尺码:36.5"}}},
      {"no definitions: each look-alike finds its own option",
       "颜色分类:军绿色;颜色分类:军绿;",
       "",
       lookAlikeOptions,
       {"1627207:1002;1627207:1001;", "1627207:1002:军绿色;1627207:1001:军绿;", "", "", {}}},
      {"no definitions: a dot on the page is a dot",
       "颜色分类:白.;",
       "",
       lookAlikeOptions,
       {"", "", "", "", {"颜色分类:白."}}},
      {"slots without a value keep their text",
       "孤立(1);颜色分类:;尺码:36;",
       kLookAlikes,
       "",
       {"孤立(1);颜色分类:;20509:28381;", "", "", "", {}}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PropertyMapping m = MapDetailProps(c.detailProps, c.definitions, c.page, false);
    EXPECT_EQ(m.cateProps, c.expected.cateProps);
    EXPECT_EQ(m.propAlias, c.expected.propAlias);
    EXPECT_EQ(m.inputPids, c.expected.inputPids);
    EXPECT_EQ(m.inputValues, c.expected.inputValues);
    EXPECT_EQ(m.unknown, c.expected.unknown);
  }
}

TEST(MapDetailProps, EntriesDoNotBorrowFieldsFromTheNextOne) {
  // The first entry has no vid of its own; the next entry's must not be taken for it.
  const std::string definitions =
      R"j({"name":"颜色分类","parent_pid":0,"parent_vid":0,"pid":1627207,"values":[)j"
      R"j({"name_alias":"红色","pid":1627207,"prop_name":"颜色分类","sort_order":0,"status":"normal"},)j"
      R"j({"name_alias":"黑色","pid":1627207,"prop_name":"颜色分类","sort_order":1,"status":"normal","vid":28341}]}]})j";
  const PropertyMapping m = MapDetailProps("颜色分类:红色;颜色分类:黑色;", definitions, "", false);
  EXPECT_EQ(m.cateProps, "1627207:573570674;1627207:28341;");
  EXPECT_EQ(m.inputValues, "红色,");
}

TEST(MallSkuList, ReverseOrderClosingSemicolonAndNoMinusOnePairs) {
  const std::string answer =
      R"j(";1627207:28326;20509:28314;":{"oversold":false,"price":"10.00","priceCent":1000,"skuId":1,"stock":5})j"
      R"j(";-1:-1;1627207:28341;":{"oversold":false,"price":"11.00","priceCent":1100,"skuId":2,"stock":6})j"
      R"j(";1627207:3232483;":{"oversold":false,"price":"12.00","priceCent":1200,"skuId":3,"stock":-1})j";
  EXPECT_EQ(MallSkuList(answer),
            "12.00:-1::1627207:3232483;11.00:6::1627207:28341;10.00:5::1627207:28326;20509:28314;;");
  EXPECT_EQ(MallSkuList("no skus"), ";");
}

std::string OrdinarySkuEntry(const std::string& path, const std::string& price) {
  return "\";" + path +
         ";\":\r\n {\r\n \"skuId\" : \"3100\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : \"" +
         price + "\",\r\n     \"stock\" :\r\n       \"2\"\r\n       }";
}

TEST(OrdinarySkuList, PairsSkusWithStockByPositionInReverseOrder) {
  const std::string answer = OrdinarySkuEntry("1627207:28326", "10.00") + "," +
                             OrdinarySkuEntry("1627207:28341", "11.00") + "," +
                             OrdinarySkuEntry("1627207:3232483", "12.00");
  const std::vector<OrdinarySku> skus = OrdinarySkus(answer);
  ASSERT_EQ(skus.size(), 3u);
  EXPECT_EQ(skus[0].path, "1627207:28326");
  EXPECT_EQ(skus[2].price, "12.00");
  const std::string stock = R"j({"a":{"stock": "7"},"b":{"stock": "8"},"c":{"stock": "9"}})j";
  EXPECT_EQ(OrdinarySkuList(skus, stock), "12.00:9::1627207:3232483;11.00:8::1627207:28341;10.00:7::1627207:28326;;");
  // A failed stock request leaves every stock empty.
  EXPECT_EQ(OrdinarySkuList(skus, ""), "12.00:::1627207:3232483;11.00:::1627207:28341;10.00:::1627207:28326;;");
  EXPECT_EQ(OrdinarySkuList({}, stock), ";");
}

TEST(StockRequest, AddressAndHeaderLines) {
  EXPECT_EQ(StockServiceAddress(R"j(x b="//127.0.0.9:8443/stock?id=5" y)j"), "https://127.0.0.9:8443/stock?id=5");
  EXPECT_EQ(StockServiceAddress("none"), "");
  EXPECT_EQ(StockRequestHeaders("item.example", "42", "stock.example"),
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "Referer: https://item.example/item.htm?id=42\r\nUser-Agent: Mozilla/4.0\r\nHost: stock.example\r\n"
            "Pragma: no-cache\r\n");
}

}  // namespace
}  // namespace jhc
