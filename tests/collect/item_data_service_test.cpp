#include "collect/item_data_service.hpp"

#include <gtest/gtest.h>

#include "collect/url_component.hpp"
#include "support/collect_fake_network.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;

EndpointSettings Endpoints() {
  EndpointSettings e;
  e.proxyItemHost = "127.0.0.1:9001";
  e.directItemServiceBase = "http://127.0.0.1:9002/item?id=";
  e.openPlatformHost = "127.0.0.1:9003";
  return e;
}

const FixedClock kClock({2015, 8, 3, 9, 5, 7, 0});

OpenPlatformParams QueryPairs(const std::string& address) {
  OpenPlatformParams pairs;
  const std::size_t q = address.find('?');
  std::string query = address.substr(q + 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string piece = query.substr(start, amp - start);
    const std::size_t eq = piece.find('=');
    pairs.emplace_back(UrlComponentDecode(piece.substr(0, eq)), UrlComponentDecode(piece.substr(eq + 1)));
    start = amp + 1;
  }
  return pairs;
}

TEST(ItemDataService, KeyEndingIn99PostsToTheProxy) {
  FakeCollectNetwork network;
  network.answer("http://127.0.0.1:9001/item_get", "proxy answer");
  EXPECT_EQ(GetItemData(network, "520000001", "abcdef99", "s3cret", Endpoints(), kClock), "proxy answer");
  const auto requests = network.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].via, FakeCollectNetwork::Via::Download);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "_id=520000001&m=33e554bf1d1b00fe0646a31e68550cea");
  EXPECT_EQ(requests[0].body.size(), 16u + 32u);
}

TEST(ItemDataService, KeyEndingIn88FetchesTheDirectAddress) {
  FakeCollectNetwork network;
  network.answerVia(FakeCollectNetwork::Via::Page, "http://127.0.0.1:9002/item?id=520000001", "direct answer");
  EXPECT_EQ(GetItemData(network, "520000001", "abcdef88", "s3cret", Endpoints(), kClock), "direct answer");
  ASSERT_EQ(network.requests().size(), 1u);
  EXPECT_EQ(network.requests()[0].method, "GET");
}

TEST(ItemDataService, OtherKeysSignAnOpenPlatformRequest) {
  for (const char* key : {"abcdef12", "9", ""}) {
    const ItemDataRequest r = BuildItemDataRequest("520000001", key, "s3cret", Endpoints(), kClock);
    EXPECT_EQ(r.backEnd, ItemDataBackEnd::OpenPlatform) << key;
  }
  const ItemDataRequest r = BuildItemDataRequest("520000001", "abcdef12", "s3cret", Endpoints(), kClock);
  ASSERT_EQ(r.address.rfind("http://127.0.0.1:9003/router/rest?", 0), 0u) << r.address;
  EXPECT_EQ(r.method, "GET");
  const OpenPlatformParams pairs = QueryPairs(r.address);
  std::vector<std::string> names;
  for (const auto& p : pairs) names.push_back(p.first);
  EXPECT_EQ(names, (std::vector<std::string>{"app_key", "fields", "format", "method", "num_iid", "sign_method",
                                             "timestamp", "v", "sign"}));
  EXPECT_EQ(pairs[1].second, kOpenPlatformItemFields);
  EXPECT_EQ(pairs[3].second, "taobao.item.get");
  EXPECT_EQ(pairs[6].second, "2015-08-03 09:05:07");
  // The sent address is percent-encoded: no raw space or comma in it.
  EXPECT_EQ(r.address.find(' '), std::string::npos);
  EXPECT_EQ(r.address.find(','), std::string::npos);

  // A known answer, worked out apart from this code (Python's hashlib over
  // "s3cret" + each sorted name and value + "s3cret", upper-cased): a wrong
  // order, a pair left in or out, the secret once or a lower-case digest all
  // give another value.
  EXPECT_EQ(pairs.back().second, "9D3CDC038F4E9252803880145B3A4E9D");
}

TEST(ItemDataService, SignatureChangesWithTheTimestamp) {
  const FixedClock later({2015, 8, 3, 9, 5, 8, 0});
  const std::string a = BuildItemDataRequest("1", "k", "s", Endpoints(), kClock).address;
  const std::string b = BuildItemDataRequest("1", "k", "s", Endpoints(), later).address;
  EXPECT_NE(QueryPairs(a).back().second, QueryPairs(b).back().second);
}

TEST(ItemDataService, EmptySecretSendsNothing) {
  FakeCollectNetwork network;
  EXPECT_EQ(GetItemData(network, "1", "abcdef12", "", Endpoints(), kClock), "");
  EXPECT_TRUE(network.requests().empty());
}

TEST(BuildOpenPlatformUrl, DefaultsSessionAndByteOrder) {
  OpenPlatformRequest request;
  request.appKey = "key";
  request.appSecret = "sec";
  request.apiMethod = "m";
  request.session = "sess";
  request.params = {{"b", "1"}, {"Z", "2"}, {"a", ""}, {"bb", "3"}};
  const OpenPlatformParams pairs = OpenPlatformSignedPairs(request, kClock);
  std::vector<std::string> names;
  for (const auto& p : pairs) names.push_back(p.first);
  // Upper case first, a name before its longer relatives, empty values gone.
  EXPECT_EQ(names, (std::vector<std::string>{"Z", "app_key", "b", "bb", "format", "method", "session", "sign_method",
                                             "timestamp", "v"}));
  EXPECT_EQ(pairs[4].second, "xml");
  EXPECT_EQ(pairs[7].second, "md5");
  request.appSecret.clear();
  EXPECT_EQ(BuildOpenPlatformUrl(request, "h", kClock), "");
}

TEST(BuildOpenPlatformUrl, TimestampPadsEveryPart) {
  OpenPlatformRequest request{"k", "s", "", "", "", "m", {}};
  const OpenPlatformParams pairs = OpenPlatformSignedPairs(request, FixedClock({2016, 1, 2, 3, 4, 5, 0}));
  bool found = false;
  for (const auto& [name, value] : pairs)
    if (name == "timestamp") {
      EXPECT_EQ(value, "2016-01-02 03:04:05");
      found = true;
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace jhc
