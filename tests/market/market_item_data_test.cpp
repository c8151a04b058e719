// The three item-data back ends, asked with the requests the core's own
// client builds, and their refusals of a wrong digest or signature.
#include <gtest/gtest.h>

#include <cctype>

#include "collect/item_data_service.hpp"
#include "market_fetch.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"
#include "text/md5_hex.hpp"
#include "text/text_between.hpp"

namespace jhc::test {
namespace {

const char* const kItem = "530000000201";

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class MarketItemData : public test::MarketSuite {
 protected:
  static EndpointSettings Endpoints() {
    EndpointSettings e;
    e.marketplaceItemHost = s_market->marketHost();
    e.mallItemHost = s_market->mallHost();
    e.mobileDetailHost = e.descCdnHost = e.categoryPropsHost = e.openPlatformHost = e.proxyItemHost =
        s_market->marketHost();
    e.skuStockHost = s_market->stockHost();
    e.directItemServiceBase = s_market->baseUrl() + "/direct/item.htm?id=";
    return e;
  }
  // Sends a request built by the core to the market.
  static MarketAnswer Send(const ItemDataRequest& request) {
    const std::string prefix = "http://" + s_market->marketHost();
    EXPECT_EQ(request.address.rfind(prefix, 0), 0u) << request.address;
    const std::string target = request.address.substr(prefix.size());
    return request.method == "POST" ? MarketPost(s_market->marketHost(), target, request.body)
                                    : MarketGet(s_market->marketHost(), target);
  }
  static std::string Title(const std::string& answer) {
    return TextBetweenFrom(answer, "title\":\"", "\"", 5000, Case::Ignore);
  }
};
TEST_F(MarketItemData, EachBackEndAnswersItsOwnCredentialWithTheItemPage) {
  const std::string page = MarketGet(s_market->marketHost(), std::string("/item.htm?id=") + kItem).body;
  ASSERT_FALSE(Title(page).empty());
  for (const char* backEnd : {"99", "88", "12"}) {
    SCOPED_TRACE(backEnd);
    const MarketCredential credential = s_market->credentialFor(backEnd);
    const ItemDataRequest request = BuildItemDataRequest(kItem, credential.appKey, credential.appSecret, Endpoints());
    const MarketAnswer answer = Send(request);
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(answer.body, page);
  }
  EXPECT_EQ(s_market->requestsTo("/item_get").size(), 1u);
  EXPECT_EQ(s_market->requestsTo("/direct/item.htm?id=").size(), 1u);
  EXPECT_EQ(s_market->requestsTo("/router/rest?").size(), 1u);
}

TEST_F(MarketItemData, ProxyRefusesADigestMadeWithAnyOtherSecret) {
  const MarketCredential proxy = s_market->credentialFor("99");
  const struct {
    const char* name;
    std::string body;
  } refused[] = {
      {"other back end's secret",
       "_id=" + std::string(kItem) + "&m=" + Md5Hex(kItem + s_market->credentialFor("88").appSecret)},
      {"digest of another item", "_id=" + std::string(kItem) + "&m=" + Md5Hex("530000000202" + proxy.appSecret)},
      {"upper-case digest", "_id=" + std::string(kItem) + "&m=" +
                                [&] {
                                  std::string m = Md5Hex(kItem + proxy.appSecret);
                                  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                  return m;
                                }()},
      {"no digest", "_id=" + std::string(kItem)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const MarketAnswer answer = MarketPost(s_market->marketHost(), "/item_get", c.body);
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(Title(answer.body), "");
    EXPECT_NE(answer.body.find("error_response"), std::string::npos);
  }
  const MarketAnswer asGet = MarketGet(s_market->marketHost(),
                                       "/item_get?_id=" + std::string(kItem) + "&m=" + Md5Hex(kItem + proxy.appSecret));
  EXPECT_EQ(Title(asGet.body), "");
  const MarketAnswer good = MarketPost(s_market->marketHost(), "/item_get",
                                       "_id=" + std::string(kItem) + "&m=" + Md5Hex(kItem + proxy.appSecret));
  EXPECT_FALSE(Title(good.body).empty());
}

TEST_F(MarketItemData, OpenPlatformRecomputesTheSignatureFromTheQuery) {
  const MarketCredential open = s_market->credentialFor("12");
  const FixedClock clock(LocalDateTime{2015, 8, 3, 9, 5, 7, 0});
  ItemDataRequest request = BuildItemDataRequest(kItem, open.appKey, open.appSecret, Endpoints(), clock);
  ASSERT_FALSE(Title(Send(request).body).empty());

  const std::string sign = TextBetween(request.address + "&", "&sign=", "&", Case::Sensitive);
  ASSERT_EQ(sign.size(), 32u);
  std::string flipped = sign;
  flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
  const struct {
    const char* name;
    std::string address;
    const char* code;
  } refused[] = {
      {"changed signature", ReplaceFirst(request.address, "&sign=" + sign, "&sign=" + flipped), "25"},
      {"changed item after signing",
       ReplaceFirst(request.address, "num_iid=" + std::string(kItem), "num_iid=530000000202"), "25"},
      {"signed with another secret",
       BuildItemDataRequest(kItem, open.appKey, s_market->credentialFor("99").appSecret, Endpoints(), clock).address,
       "25"},
      {"unknown key", BuildItemDataRequest(kItem, "00000012", open.appSecret, Endpoints(), clock).address, "29"},
      {"no signature", ReplaceFirst(request.address, "&sign=" + sign, ""), "40"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ItemDataRequest changed = request;
    changed.address = c.address;
    const MarketAnswer answer = Send(changed);
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(Title(answer.body), "");
    EXPECT_EQ(TextBetween(answer.body, "<code>", "</code>"), c.code);
  }
}

TEST_F(MarketItemData, UnknownItemsGetTheServiceErrorDocument) {
  const MarketCredential open = s_market->credentialFor("12");
  const MarketAnswer answer = Send(BuildItemDataRequest("1", open.appKey, open.appSecret, Endpoints()));
  EXPECT_EQ(TextBetween(answer.body, "<code>", "</code>"), "41");
  const MarketCredential proxy = s_market->credentialFor("99");
  const MarketAnswer proxied = Send(BuildItemDataRequest("1", proxy.appKey, proxy.appSecret, Endpoints()));
  EXPECT_NE(proxied.body.find("error_response"), std::string::npos);
  const MarketCredential direct = s_market->credentialFor("88");
  EXPECT_EQ(Send(BuildItemDataRequest("1", direct.appKey, direct.appSecret, Endpoints())).status, 404);
}

}  // namespace
}  // namespace jhc::test
