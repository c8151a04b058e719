// Item pages and the per-item services, read the way the system reads them:
// with the core's marker extractors and pattern matcher.
#include <gtest/gtest.h>

#include <vector>

#include "market_fetch.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "text/all_texts_between.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"
#include "text/pattern_matcher.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc::test {
namespace {

const char* const kAllItems[] = {
    "520000000101", "520000000102", "520000000103", "520000000104", "520000000105", "520000000106", "520000000107",
    "520000000108", "520000000109", "520000000110", "520000000111", "520000000112", "530000000201", "530000000202",
    "530000000203", "530000000204", "530000000205", "530000000206", "530000000207", "530000000208", "530000000209",
    "530000000210", "540000000301", "540000000302", "540000000303", "540000000304", "540000000305", "540000000306",
    "540000000307", "540000000308", "540000000309", "540000000310"};

// What single-item recognition reads, in its order.
const char* const kItemNumberMarkers[][2] = {
    {"itemId:\"", "\","}, {"itemId:'", "',"}, {"item_id\" value=\"", "\"/>"}, {"J_itemId\" value='", "'/>"}};

const char* const kOrdinarySkuPattern =
    "\";(.*?);\":\r\n {\r\n \"skuId\" : \".*?\",\r\n \"oversold\":\r\n     \"false\"\r\n ,\r\n     \"price\" : "
    "\"(.*?)\",\r\n     \"stock\" :\r\n       \".*?\"\r\n       }";
const char* const kMallSkuPattern =
    "\";(.*?);\":{.*?\"price\":\"(.*?)\",\"priceCent\":.*?,\"skuId\":.*?,\"stock\":(.*?)}";
const char* const kSwatchPattern =
    "<li data-value=\"(.*?)\".*?>\\r\\n.*?<a href=\"#\" style=\"background:url\\((.*?g)_.*? center no-repeat;\">";

std::string OrdinaryOptionPattern(const std::string& value) {
  return "<li data-value=\"(.*?)(\".*?|\".*?\\s<a.*?\\s.*?)<span>(" + value + ")</span>";
}
std::string MallOptionPattern(const std::string& value) {
  return "<li data-value=\"(.*?)\" (title)=\"(" + value + ")\"";
}

struct Matches {
  PatternMatcher matcher;
  int count = 0;
  std::string group(int match, int g) const { return matcher.groupText(match, g); }
};

Matches Match(const std::string& subject, const std::string& pattern) {
  Matches m;
  EXPECT_TRUE(m.matcher.create(pattern)) << pattern;
  m.count = m.matcher.execute(subject);
  return m;
}

std::string Marker(const char* stored) { return ExpandQuotePlaceholder(stored); }

class MarketItem : public test::MarketSuite {
 protected:
  static std::string Page(const std::string& id) {
    const MarketAnswer answer = MarketGet(s_market->marketHost(), "/item.htm?id=" + id);
    EXPECT_EQ(answer.status, 200) << id;
    return answer.body;
  }
};
TEST_F(MarketItem, ItemPagesCarryTheirNumberUnderTheExpectedMarkerPair) {
  const struct {
    const char* id;
    int pair;  // 1-based, in recognition order
    bool spacedTitle;
  } cases[] = {
      {"520000000101", 1, false}, {"520000000102", 2, true}, {"520000000103", 3, false},
      {"520000000104", 4, false}, {"530000000201", 2, true}, {"530000000202", 1, false},
      {"530000000208", 4, false}, {"530000000209", 3, true}, {"540000000304", 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string page = Page(c.id);
    int found = 0;
    std::string number;
    for (int i = 0; i < 4 && found == 0; ++i) {
      number = TextBetween(page, kItemNumberMarkers[i][0], kItemNumberMarkers[i][1]);
      if (!Trim(number).empty()) found = i + 1;
    }
    EXPECT_EQ(found, c.pair);
    EXPECT_EQ(number, c.id);
    EXPECT_EQ(TextBetween(page, "<title>", "</title>").empty(), c.spacedTitle);
    const std::string title =
        c.spacedTitle ? TextBetween(page, "<title >", "</title>") : TextBetween(page, "<title>", "</title>");
    EXPECT_FALSE(Trim(title).empty());
  }
}

TEST_F(MarketItem, EveryItemIsRecognisedOnTheMarketplaceAndTheMallHost) {
  for (const char* id : kAllItems) {
    SCOPED_TRACE(id);
    const std::string page = Page(id);
    std::string number;
    for (const auto& pair : kItemNumberMarkers)
      if (number.empty()) number = Trim(TextBetween(page, pair[0], pair[1]));
    EXPECT_EQ(number, id);
    EXPECT_EQ(MarketGet(s_market->mallHost(), std::string("/item.htm?id=") + id).body, page);
    // Mall items, and only they, say so.
    EXPECT_EQ(page.find("天猫Tmall") != std::string::npos, std::string(id).rfind("53", 0) == 0);
  }
  const MarketAnswer missing = MarketGet(s_market->marketHost(), "/item.htm?id=1");
  EXPECT_EQ(missing.status, 404);
  for (const auto& pair : kItemNumberMarkers) EXPECT_EQ(TextBetween(missing.body, pair[0], pair[1]), "");
}

TEST_F(MarketItem, AnswersCarryTitleCategoryPriceAndQuantity) {
  const struct {
    const char* id;
    bool mall;
    const char* title;  // as the answer holds it, entities undecoded
    const char* cid;
    const char* price;
    const char* quantity;  // mall items only
    const char* location;  // mall items only
  } cases[] = {
      {"520000000101", false, "2015夏季新款雪纺连衣裙 修身显瘦", "50000671", "128.00", "", ""},
      {"520000000103", false, "女士&apos;印花&apos;T恤 &middot; 韩版 &amp; 宽松", "50000436", "59.00", "", ""},
      {"540000000301", false, "农家手工桃酥 散装500g", "50008055", "25.80", "", ""},
      {"530000000201", true, "天猫正品 真丝连衣裙 &lt;新款&gt;", "50000671", "399.00", "88", "上海"},
      {"530000000204", true, "纯羊绒围巾 加厚", "50000671", "699.00", "40", "内蒙古呼和浩特"},
      {"530000000207", true, "&lt;限量&gt; 雪纺衬衫 &middot; 通勤 &amp; 休闲", "50000671", "259.00", "70", "广东广州"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string answer = Page(c.id);
    EXPECT_EQ(TextBetweenFrom(answer, Marker("title#引号:#引号"), Marker("#引号"), 5000, Case::Ignore), c.title);
    EXPECT_EQ(TextBetween(answer, "item%5f", "&"), c.cid);
    if (c.mall) {
      EXPECT_EQ(TextBetween(answer, Marker("reservePrice#引号:#引号"), Marker("#引号")), c.price);
      EXPECT_EQ(TextBetween(answer, Marker("quantity#引号:"), ","), c.quantity);
      EXPECT_EQ(TextBetween(answer, Marker("region#引号 value=#引号"), Marker("#引号")), c.location);
    } else {
      EXPECT_EQ(TextBetween(answer, "price:", ","), c.price);
    }
  }
}

TEST_F(MarketItem, ShortAnswerHoldsItsTitleOnlyBeforeTheTitleOffset) {
  const std::string answer = Page("520000000106");
  EXPECT_EQ(TextBetweenFrom(answer, Marker("title#引号:#引号"), Marker("#引号"), 5000, Case::Ignore), "");
  EXPECT_EQ(TextBetween(answer, Marker("title#引号:#引号"), Marker("#引号")), "短页面宝贝 测试");
}

TEST_F(MarketItem, SubtitlesStandWhereEachKindIsRead) {
  EXPECT_EQ(Trim(TextBetween(Page("530000000201"), "<p>", "</p>")), "桑蚕丝 顺丰包邮");
  EXPECT_EQ(Trim(TextBetween(Page("520000000101"), Marker("subtitle#引号>"), "</p>")), "夏日清凉 雪纺面料");
}

TEST_F(MarketItem, OrdinarySkuMapMatchesTheOrdinaryPatternInSourceOrder) {
  const std::string answer = Page("520000000101");
  const Matches skus = Match(answer, kOrdinarySkuPattern);
  ASSERT_EQ(skus.count, 4);
  EXPECT_EQ(skus.group(1, 1), "1627207:28341;20509:28314");
  EXPECT_EQ(skus.group(1, 2), "128.00");
  EXPECT_EQ(skus.group(4, 1), "1627207:3232483;20509:28315");
  EXPECT_EQ(skus.group(4, 2), "138.00");
  EXPECT_EQ(Match(answer, kMallSkuPattern).count, 0);
  EXPECT_EQ(Match(Page("520000000102"), kOrdinarySkuPattern).count, 0);
}

TEST_F(MarketItem, MallSkuMapMatchesTheMallPatternWithMinusOnePairs) {
  const std::string answer = Page("530000000202");
  const Matches skus = Match(answer, kMallSkuPattern);
  ASSERT_EQ(skus.count, 4);
  EXPECT_EQ(skus.group(1, 1), "-1:-1;1627207:28341;122216346:28383");
  EXPECT_EQ(skus.group(2, 1), "1627207:28341;-1:-1;122216346:28384");
  EXPECT_EQ(skus.group(3, 1), "1627207:28338;122216346:28383;-1:-1");
  EXPECT_EQ(skus.group(3, 2), "479.00");
  EXPECT_EQ(skus.group(3, 3), "16");
  EXPECT_EQ(Match(answer, kOrdinarySkuPattern).count, 0);
  EXPECT_EQ(Match(Page("530000000203"), kMallSkuPattern).count, 0);
}

TEST_F(MarketItem, SaleOptionsAreFoundByTheirShownName) {
  const struct {
    const char* id;
    bool mall;
    const char* value;
    const char* dataValue;  // empty: the page does not show the value
  } cases[] = {
      {"520000000101", false, "军绿色", "1627207:3232483"},
      {"520000000101", false, "M", "20509:28315"},
      {"520000000103", false, "红色", "1627207:28326"},
      {"530000000201", true, "藕粉色", "1627207:3594022"},
      {"530000000204", true, "燕麦色", "1627207:3232486"},
      {"520000000108", false, "蕾丝", ""},
      {"530000000201", true, "蕾丝", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.value);
    const Matches found = Match(Page(c.id), c.mall ? MallOptionPattern(c.value) : OrdinaryOptionPattern(c.value));
    EXPECT_EQ(found.group(1, 1), c.dataValue);
    if (*c.dataValue) {
      EXPECT_EQ(found.group(1, 3), c.value);
    }
  }
}

TEST_F(MarketItem, SwatchesGiveTheirOptionAndPictureWithoutThumbnailSuffix) {
  const Matches ordinary = Match(Page("520000000101"), kSwatchPattern);
  ASSERT_EQ(ordinary.count, 2);
  EXPECT_EQ(ordinary.group(1, 1), "1627207:28341");
  EXPECT_EQ(ordinary.group(1, 2), "//" + s_market->marketHost() + "/taobao/pic/jpeg/sw-520000000101-1.jpg");
  EXPECT_EQ(ordinary.group(2, 1), "1627207:3232483");
  EXPECT_EQ(ordinary.group(2, 2), "//" + s_market->marketHost() + "/taobao/pic/png/sw-520000000101-2.png");
  const Matches mall = Match(Page("530000000201"), kSwatchPattern);
  ASSERT_EQ(mall.count, 2);
  EXPECT_EQ(mall.group(2, 1), "1627207:3594022");
  EXPECT_EQ(mall.group(2, 2), "//" + s_market->marketHost() + "/taobao/pic/gif87/sw-530000000201-2.jpg");
  EXPECT_EQ(Match(Page("520000000110"), kSwatchPattern).count, 0);  // text-only options
}

TEST_F(MarketItem, MainPicturesAreThumbnailsOfTheirKind) {
  std::vector<std::string> addresses;
  EXPECT_EQ(AllTextsBetween(Page("520000000103"), "<img data-src=\"", "_50x50.jpg", addresses), 3);
  ASSERT_EQ(addresses.size(), 3u);
  EXPECT_EQ(addresses[1], "//" + s_market->marketHost() + "/taobao/pic/gif87/main-520000000103-2.jpg");
  EXPECT_EQ(AllTextsBetween(Page("530000000202"), "<a href=\"#\"><img src=\"", "_60x60q90.jpg", addresses), 3);
  EXPECT_EQ(AllTextsBetween(Page("530000000202"), "<img data-src=\"", "_50x50.jpg", addresses), 0);
}

TEST_F(MarketItem, FoodDatesStandBetweenTheMarkersOfEachKind) {
  const std::string mall = Page("530000000206");
  const std::string mallStart = "生产日期: \r\n" + std::string(10, '\t') + "    ";
  const std::string mallTo = " " + std::string(10, '\t') + "     至 ";
  const std::string mallEnd = std::string(9, '\t') + "</div>";
  EXPECT_EQ(TextBetween(mall, mallStart, mallTo), "2015-08-01");
  EXPECT_EQ(TextBetween(mall, mallTo, mallEnd), "2015-08-20");
  const std::string ordinary = Page("540000000301");
  EXPECT_EQ(TextBetween(ordinary, "生产日期: ", " 至 "), "2015-08-03");
  EXPECT_EQ(TextBetween(ordinary, " 至 ", " </div>"), "2015-08-13");
  EXPECT_EQ(TextBetween(Page("540000000302"), "生产日期: ", " 至 "), "");
}

TEST_F(MarketItem, StockServiceAnswersOverTlsAtTheAddressThePageGives) {
  const std::string address = TextBetween(Page("520000000101"), Marker("b=#引号"), Marker("#引号"));
  const std::string prefix = "//" + s_market->stockHost();
  ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
  const MarketAnswer stock = MarketGetTls(s_market->stockHost(), address.substr(prefix.size()), s_market->caFile());
  ASSERT_TRUE(stock.received);
  EXPECT_EQ(TextBetween(stock.body, Marker("sendCity#引号:#引号"), Marker("#引号")), "浙江杭州");
  EXPECT_EQ(TextBetween(stock.body, Marker("stock#引号:        #引号"), Marker("#引号")), "57");
  const Matches skus = Match(stock.body, "\"stock\": \"(.*?)\"");
  ASSERT_EQ(skus.count, 4);
  EXPECT_EQ(skus.group(1, 1), "10");
  EXPECT_EQ(skus.group(4, 1), "20");
  // The stock service is not served in clear.
  EXPECT_EQ(MarketGet(s_market->marketHost(), address.substr(prefix.size())).status, 404);
}

TEST_F(MarketItem, MobileDetailGivesEveryPropertyAsNameAndValue) {
  const MarketAnswer answer = MarketGet(s_market->marketHost(), "/cache/wdetail/5.0/?id=520000000103");
  ASSERT_EQ(answer.status, 200);
  EXPECT_NE(answer.contentType.find("utf-8"), std::string::npos);
  std::string props = TextBetween(Utf8ToGbk(answer.body), Marker("#引号props#引号:"), Marker(",#引号descInfo"));
  ASSERT_FALSE(props.empty());
  props = ReplaceMany(props, {{";", "//"}});
  const Matches pairs = Match(props, "\\{\"name\":\"(.*?)\",\"value\":\"(.*?)\"\\}");
  ASSERT_EQ(pairs.count, 4);
  EXPECT_EQ(pairs.group(3, 1), "图案");
  EXPECT_EQ(pairs.group(3, 2), "印花//字母");
  EXPECT_EQ(pairs.group(4, 1), "颜色分类");
  EXPECT_EQ(pairs.group(4, 2), "黑色,白色,红色");
}

TEST_F(MarketItem, DescriptionsComeFromTheServiceOfEachKind) {
  const MarketAnswer ordinary = MarketGet(s_market->marketHost(), "/cache/wdesc/5.0?id=520000000101");
  const std::string ordinaryDesc = TextBetween(ordinary.body, "tfsContent : '", "',");
  EXPECT_NE(
      ordinaryDesc.find("<IMG src=\"http://" + s_market->marketHost() + "/taobao/pic/jpeg/d-520000000101-1.jpg\""),
      std::string::npos);
  EXPECT_NE(ordinaryDesc.find("background=\"http://"), std::string::npos);

  const std::string descUrl = Trim(TextBetween(Page("530000000201"), Marker("descUrl#引号:#引号"), Marker("#引号")));
  const std::string prefix = "//" + s_market->marketHost();
  ASSERT_EQ(descUrl.rfind(prefix, 0), 0u) << descUrl;
  const MarketAnswer mall = MarketGet(s_market->marketHost(), descUrl.substr(prefix.size()));
  EXPECT_EQ(TextBetween(mall.body, "var desc='", "';"),
            "<p><img src=\"http://" + s_market->marketHost() + "/taobao/pic/jpeg/d-530000000201-1.jpg\"></p>");
}

TEST_F(MarketItem, MobileDescriptionListsItsPages) {
  const MarketAnswer answer =
      MarketGet(s_market->marketHost(),
                "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22520000000110%22%7D");
  ASSERT_EQ(answer.status, 200);
  const std::string pages = TextBetween(Utf8ToGbk(answer.body), Marker("pages#引号:[#引号"), Marker("#引号]"));
  const std::string& host = s_market->marketHost();
  EXPECT_EQ(pages, "<img>https://" + host + "/taobao/pic/jpeg/w-520000000110-1.jpg</img>\",\"<img>//" + host +
                       "/taobao/pic/png/w-520000000110-2.png</img>\",\"<txt>情侣款,男女同款,纯棉</txt>");
  const MarketAnswer unknown =
      MarketGet(s_market->marketHost(), "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%221%22%7D");
  EXPECT_EQ(TextBetween(unknown.body, Marker("pages#引号:[#引号"), Marker("#引号]")), "");
}

TEST_F(MarketItem, CategoryToolDefinesValuesAndPropertiesUnderOtherParents) {
  const auto props = [](const std::string& cid) {
    return Utf8ToGbk(MarketGet(s_market->marketHost(), "/apitools/ajax_props.do?act=props&cid=" + cid).body);
  };
  const std::string dress = props("50000671");
  const Matches brand = Match(dress,
                              "name_alias\":\"雪纺家\",\"pid\":(\\d*?),\"prop_name\":\"品牌\",\"sort_order\":.*?,"
                              "\"status\":\".*?\",\"vid\"(:\\d*?)}");
  EXPECT_EQ(brand.group(1, 1), "20000");
  EXPECT_EQ(brand.group(1, 2), ":3228931");
  // 尺码 has no values under its own name; its property entry gives the pid.
  EXPECT_EQ(Match(dress,
                  "name_alias\":\"M\",\"pid\":(\\d*?),\"prop_name\":\"尺码\",\"sort_order\":.*?,"
                  "\"status\":\".*?\",\"vid\"(:\\d*?)}")
                .count,
            0);
  const Matches size = Match(dress, "name\":\"尺码\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),");
  ASSERT_EQ(size.group(1, 1), "20509");
  const Matches sizeValue = Match(dress,
                                  "name_alias\":\"M\",\"pid\":20509,\"prop_name\":\".*?\",\"sort_order\":.*?,"
                                  "\"status\":\".*?\",\"vid\"(:\\d*?)}");
  EXPECT_EQ(sizeValue.group(1, 1), ":28315");
  // A slash in a value is written the way the tool writes JSON ("\/").
  const Matches material =
      Match(props("50000436"),
            "name_alias\":\"棉\\\\\\/涤纶\",\"pid\":(\\d*?),\"prop_name\":\"材质\",\"sort_order\":.*?,"
            "\"status\":\".*?\",\"vid\"(:\\d*?)}");
  EXPECT_EQ(material.group(1, 1), "20021");
  EXPECT_EQ(material.group(1, 2), ":105255");
  EXPECT_EQ(Match(props("50099999"), "name_alias\":\"(.*?)\"").count, 0);
}

}  // namespace
}  // namespace jhc::test
