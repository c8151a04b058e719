// The start-up files the sample marketplace writes for its own addresses.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>

#include "market_fetch.hpp"
#include "settings/service_endpoints.hpp"
#include "settings/startup_config.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "text/replace_many.hpp"
#include "text/text_between.hpp"

namespace jhc::test {
namespace {

class MarketStartup : public test::MarketSuite {
 protected:
};
TEST_F(MarketStartup, ConfigurationNamesEveryEndpointWithTheListeningAddresses) {
  const std::string ini = ReadFileBytes(s_market->startupIni());
  const std::string endpoints = "\n" + TextBetween(ini + "\n[", "[Endpoints]\n", "\n[", Case::Sensitive);
  const std::string port = std::to_string(s_market->port());
  const struct {
    const char* key;
    std::string value;
  } expected[] = {
      {"MarketplaceItemHost", s_market->marketHost()},
      {"MallItemHost", s_market->mallHost()},
      {"MobileDetailHost", s_market->marketHost()},
      {"DescCdnHost", s_market->marketHost()},
      {"CategoryPropsHost", s_market->marketHost()},
      {"SkuStockHost", s_market->stockHost()},
      {"SecurityCheckHost", s_market->securityHost()},
      {"OpenPlatformHost", s_market->marketHost()},
      {"ProxyItemHost", s_market->marketHost()},
      {"DirectItemServiceBase", s_market->baseUrl() + "/direct/item.htm?id="},
      {"MarketplaceLoginHost", s_market->stockHost()},
      {"VendorServiceBase", s_market->baseUrl() + "/vendor/"},
  };
  for (const auto& entry : expected) {
    SCOPED_TRACE(entry.key);
    EXPECT_EQ(TextBetween(endpoints, "\n" + std::string(entry.key) + "=", "\n", Case::Sensitive), entry.value);
  }
  EXPECT_EQ(s_market->marketHost(), "127.0.0.1:" + port);
  EXPECT_EQ(TextBetween(ini, "[Credentials]\nFile=", "\n", Case::Sensitive), "credentials.txt");
  EXPECT_EQ(TextBetween(ini, "[Network]\nCaFile=", "\n", Case::Sensitive), s_market->caFile().string());
  EXPECT_NE(ReadFileBytes(s_market->caFile()).find("-----BEGIN CERTIFICATE-----"), std::string::npos);
}

// The shipped example holds what the marketplace writes for itself when it
// runs on the example's ports, 8001 and 8443 (here on free ones, the
// example's ports changed to them as the example tells).
TEST_F(MarketStartup, ShippedExampleIsWhatTheMarketplaceWritesForTheExamplesPorts) {
  const std::string example = ReplaceMany(
      ReadFileBytes(std::filesystem::path(JHC_SOURCE_DIR) / "docs/startup.example.ini"),
      {{":8001", ":" + std::to_string(s_market->port())}, {":8443", ":" + std::to_string(s_market->tlsPort())}});
  const std::string written = ReadFileBytes(s_market->startupIni());
  for (const ServiceEndpoint& e : ServiceEndpoints()) {
    SCOPED_TRACE(e.name);
    const std::string key = "\n" + std::string(e.name) + "=";
    const std::string value = TextBetween(written, key, "\n", Case::Sensitive);
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(TextBetween(example, key, "\n", Case::Sensitive), value);
  }
  EXPECT_NE(example.find("\nCaFile=market-ca.pem\n"), std::string::npos);
  EXPECT_NE(example.find("sample-market --port 8001 --tls-port 8443"), std::string::npos);
}

TEST_F(MarketStartup, CredentialsAreOwnerOnlyWithOnePairPerBackEnd) {
  struct stat info {};
  ASSERT_EQ(stat(s_market->credentialsFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  const auto pairs = s_market->credentials();
  ASSERT_GE(pairs.size(), 2u);
  const std::regex secret("[0-9a-f]{32}");
  for (const auto& pair : pairs) {
    EXPECT_EQ(pair.appKey.size(), 8u);
    EXPECT_TRUE(std::regex_match(pair.appSecret, secret));
  }
  for (const char* backEnd : {"99", "88", "12"}) {
    SCOPED_TRACE(backEnd);
    EXPECT_FALSE(s_market->credentialFor(backEnd).appKey.empty());
  }
  EXPECT_NE(s_market->credentialFor("99").appSecret, s_market->credentialFor("88").appSecret);
}

TEST_F(MarketStartup, ShopsListenOnAddressesOfTheirOwn) {
  for (const char* shop : {"shop-a", "shop-b", "shop-c"}) {
    SCOPED_TRACE(shop);
    const std::string host = s_market->shopHost(shop);
    ASSERT_FALSE(host.empty());
    EXPECT_NE(host, s_market->marketHost());
    EXPECT_NE(host, s_market->mallHost());
    EXPECT_EQ(host.rfind("127.", 0), 0u);
    EXPECT_TRUE(MarketGet(host, "/").received);
  }
  EXPECT_TRUE(s_market->shopHost("no-such-shop").empty());
}

TEST_F(MarketStartup, RequestLogRecordsWhatWasAsked) {
  const MarketAnswer answer = MarketPost(s_market->marketHost(), "/item_get", "_id=1&m=x");
  ASSERT_TRUE(answer.received);
  const auto logged = s_market->requestsTo("/item_get");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].method, "POST");
  EXPECT_EQ(logged[0].scheme, "http");
  EXPECT_EQ(logged[0].listener, s_market->marketHost());
  EXPECT_EQ(logged[0].host, s_market->marketHost());
  EXPECT_EQ(logged[0].body, "_id=1&m=x");
  EXPECT_EQ(logged[0].status, 200);
  EXPECT_NE(logged[0].headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
}

// The vendor's pages are the program's own page files, byte for byte, in the
// charset they declare; nothing outside that folder is served.
TEST_F(MarketStartup, VendorPagesAreTheProgramsOwnFiles) {
  const std::filesystem::path pages = std::filesystem::path(JHC_SOURCE_DIR) / "share" / "pages";
  for (const char* name : {"help.htm", "notice.htm", "chat.htm", "why-failed.htm", "upload-help.htm"}) {
    SCOPED_TRACE(name);
    const MarketAnswer answer = MarketGet(s_market->marketHost(), std::string("/vendor/") + name);
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(answer.body, ReadFileBytes(pages / name));
  }
  for (const char* target : {"/vendor/no-such.htm", "/vendor/../CMakeLists.txt", "/vendor/%2e%2e%2fREADME.md"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(MarketGet(s_market->marketHost(), target).status, 404);
  }
}

TEST_F(MarketStartup, SystemLoadsTheWrittenConfigurationAsItIs) {
  const StartupConfigLoad load = LoadStartupConfig(s_market->startupIni());
  ASSERT_TRUE(load.ok()) << load.error.message;
  const StartupConfig& config = *load.config;
  EXPECT_EQ(config.endpoints.marketplaceItemHost, s_market->marketHost());
  EXPECT_EQ(config.endpoints.skuStockHost, s_market->stockHost());
  EXPECT_EQ(config.endpoints.securityCheckHost, s_market->securityHost());
  EXPECT_EQ(std::filesystem::absolute(config.caFile), s_market->caFile());
  const auto pairs = s_market->credentials();
  ASSERT_EQ(config.credentials.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(config.credentials[i].appKey, pairs[i].appKey);
}

TEST(MarketStart, RequestLogCanGoToStandardOutput) {
  SampleMarket market({"--request-log", "-"});
  ASSERT_TRUE(MarketGet(market.marketHost(), "/item.htm?id=520000000101").received);
  EXPECT_TRUE(market.requests().empty());
  const std::string out = ReadFileBytes(market.folder() / "server.out");
  EXPECT_NE(out.find("listening on " + std::to_string(market.port()) + "\n"), std::string::npos);
  EXPECT_NE(out.find("\tGET\t/item.htm?id=520000000101\t200\t-\t"), std::string::npos) << out;
}

TEST(MarketStart, FaultyFixtureStopsTheServerNamingFileAndLine) {
  const std::filesystem::path source = std::filesystem::path(JHC_SOURCE_DIR) / "tools" / "sample-market" / "catalogue";
  const struct {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"bad-key.txt", "id: 1\nshop: shop-a\ncolour: red\n", "bad-key.txt:3: unknown key \"colour\""},
      {"bad-sku.txt", "id: 2\nshop: shop-a\nsku: 1:2 | 3.00\n", "bad-sku.txt:3: expected sku"},
      {"bad-shop.txt", "id: 3\nshop: shop-z\n", "unknown shop \"shop-z\""},
      {"bad-id.txt", "id: 12a\nshop: shop-a\n", "numeric id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir catalogue;
    std::filesystem::copy(source / "shops.txt", catalogue / "shops.txt");
    std::filesystem::copy(source / "categories", catalogue / "categories");
    std::filesystem::create_directory(catalogue / "items");
    WriteFileBytes(catalogue / "items" / c.name, c.text);
    try {
      SampleMarket market({"--catalogue", catalogue.path().string()});
      ADD_FAILURE() << "the faulty fixture was served";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

TEST(MarketStart, BadCommandLineIsRefusedWithAMessage) {
  try {
    SampleMarket market({"--drop-share", "2"});
    FAIL() << "a share above 1 was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("--drop-share"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace jhc::test
