// Secure page fetches against a loopback TLS server whose certificate comes
// from a throwaway authority made for the test.
#include <gtest/gtest.h>

#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "net/net_config.hpp"
#include "net/trust_store.hpp"
#include "support/net_test_server.hpp"
#include "support/temp_dir.hpp"

namespace jhc::test {
namespace {

// The authority and its certificates are made once for the suite, while each test gets two servers
// of its own. The CA file, the group list and the reuse mode are settings of the whole process, so
// TearDown puts the defaults back and no test inherits them from another.
class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The certificates are made inside this folder, so it has to stay until the last test is done.
    dir = new TempDir;
    certs = new TestCertificates(MakeTestCertificates(dir->path().string()));
  }
  static void TearDownTestSuite() {
    delete certs;
    delete dir;
  }
  void TearDown() override { SetNetConfig({}); }

  static TempDir* dir;
  static TestCertificates* certs;
  // Declared before server, whose handler asks it for its address. Members are destroyed in
  // reverse order, so plain outlives server.
  NetTestServer plain{[](const ReceivedRequest&) { return Reply{HttpResponse(200, "plain")}; }};
  NetTestServer server{[this](const ReceivedRequest& r) {
                         // The redirect has a body of its own, so the text that comes back tells
                         // whether it was followed: "stayed" if not, "plain" if so.
                         if (r.target == "/down")
                           return Reply{HttpResponse(302, "stayed", "Location: " + plain.url("/") + "\r\n")};
                         return Reply{HttpResponse(200, "secure " + r.target)};
                       },
                       "127.0.0.1", certs->server};
};
TempDir* TlsTest::dir = nullptr;
TestCertificates* TlsTest::certs = nullptr;

TEST_F(TlsTest, ExtraAuthorityIsTrustedAndTheWrittenPortIsUsed) {
  SetCaFile(certs->caFile);
  FetchOptions o;
  o.address = server.url("/stock?x=1");
  EXPECT_TRUE(o.address.starts_with("https://127.0.0.1:"));
  EXPECT_EQ(FetchPage(o), "secure /stock?x=1");
  HttpObjectOptions h;
  h.address = server.url("/pic");
  EXPECT_EQ(FetchWithHttpObject(h), "secure /pic");
}

TEST_F(TlsTest, SecureRequestIsNotRedirectedToPlainText) {
  SetCaFile(certs->caFile);
  FetchOptions o;
  o.address = server.url("/down");
  EXPECT_EQ(FetchPage(o), "stayed");
  // The body alone would not show a request that was sent and then dropped; the count does.
  EXPECT_EQ(plain.requestCount(), 0u);
}

TEST_F(TlsTest, EveryHandshakeSharesOneTrustStore) {
  SetCaFile(certs->caFile);
  FetchOptions o;
  o.address = server.url("/first");
  ASSERT_EQ(FetchPage(o), "secure /first");
  // Taken after the first fetch, because that one may have to load the store. The six fetches that
  // follow, three by each engine, must not raise it.
  const std::size_t loads = TrustStoreLoadCount();
  HttpObjectOptions h;
  for (int i = 0; i < 3; ++i) {
    o.address = server.url("/again");
    EXPECT_EQ(FetchPage(o), "secure /again");
    h.address = server.url("/pic");
    EXPECT_EQ(FetchWithHttpObject(h), "secure /pic");
  }
  EXPECT_EQ(TrustStoreLoadCount(), loads);
  // Another extra bundle is a new store; the system bundle alone refuses the test CA.
  SetCaFile("");
  o.address = server.url("/");
  EXPECT_EQ(FetchPage(o), "");
  EXPECT_EQ(TrustStoreLoadCount(), loads + 1);
}

TEST_F(TlsTest, ACertificateForAnotherAddressIsRefused) {
  SetCaFile(certs->caFile);
  // The certificate names 127.0.0.1 and localhost, not this address.
  NetTestServer other([](const ReceivedRequest&) { return Reply{HttpResponse(200, "wrong host")}; }, "127.0.0.2",
                      certs->server);
  FetchOptions o;
  o.address = other.url("/");
  EXPECT_EQ(FetchPage(o), "");
  HttpObjectOptions h;
  h.address = other.url("/");
  // The page text is just empty on failure, so the outcome of the other engine is used to see the
  // reason.
  EXPECT_EQ(HttpObjectOutcome(h).failure, TransferFailure::Untrusted);
  FetchOptions f;
  f.address = server.url("/right");
  EXPECT_EQ(FetchPage(f), "secure /right");
}

// Covers two ways to lack the authority: no extra CA file at all, and a path where no file exists.
TEST_F(TlsTest, UnknownAuthorityIsRefused) {
  FetchOptions o;
  o.address = server.url("/");
  EXPECT_EQ(FetchPage(o), "");
  SetCaFile(dir->path().string() + "/missing.pem");
  EXPECT_EQ(FetchPage(o), "");
}

TEST_F(TlsTest, TheClientOffersX25519FirstAndResumesItsSessionsWhenReusing) {
  // Each round starts a new server, so the first handshake with it has no earlier session to
  // resume, whatever the reuse mode.
  for (ConnectionReuse reuse : {ConnectionReuse::Kept, ConnectionReuse::NewPerRequest}) {
    NetConfig config;
    config.caFile = certs->caFile;
    config.reuse = reuse;
    SetNetConfig(config);
    // Each answer closes its connection, so every request makes a handshake.
    NetTestServer tls([](const ReceivedRequest& r) { return Reply{HttpResponse(200, "secure " + r.target)}; },
                      "127.0.0.1", certs->server);
    FetchOptions o;
    o.address = tls.url("/a");
    ASSERT_EQ(FetchPage(o), "secure /a");
    HttpObjectOptions h;
    h.address = tls.url("/b");
    ASSERT_EQ(FetchWithHttpObject(h), "secure /b");
    const auto seen = tls.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].tlsGroup, "x25519");
    EXPECT_FALSE(seen[0].tlsResumed);
    // The second request comes from the other engine. That it resumes under Kept shows that both
    // engines draw on the same stored sessions.
    EXPECT_EQ(seen[1].tlsResumed, reuse == ConnectionReuse::Kept);
  }
}

TEST_F(TlsTest, TheOfferedGroupsAreTheConfiguredOnes) {
  struct Case {
    const char* serverGroups;
    const char* clientGroups;  // nullptr: the default list
    const char* agreed;        // nullptr: no handshake
  };
  // The first two rows show that the default offer includes P-256 but not P-384. In the last row
  // the two sides have no group in common. The server reports the agreed curve under its TLS name,
  // so P-256 comes back as secp256r1.
  const Case cases[] = {{"P-256", nullptr, "secp256r1"},
                        {"P-384", nullptr, nullptr},
                        {"P-384", "P-384", "secp384r1"},
                        {"X25519", "P-256", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.serverGroups) + " / " + (c.clientGroups ? c.clientGroups : "default"));
    SetCaFile(certs->caFile);
    // Without groups of its own a row relies on the defaults, which the reset at the end of the
    // previous round restored.
    if (c.clientGroups) SetTlsGroups(c.clientGroups);
    TlsFiles files = certs->server;
    files.groups = c.serverGroups;
    NetTestServer tls([](const ReceivedRequest&) { return Reply{HttpResponse(200, "secure")}; }, "127.0.0.1", files);
    FetchOptions o;
    o.address = tls.url("/");
    EXPECT_EQ(FetchPage(o), c.agreed ? "secure" : "");
    if (c.agreed) {
      ASSERT_EQ(tls.requestCount(), 1u);
      EXPECT_EQ(tls.lastRequest().tlsGroup, c.agreed);
    } else {
      // The handshake fails before any HTTP is sent, so the server never counts a request.
      EXPECT_EQ(tls.requestCount(), 0u);
    }
    SetNetConfig({});
  }
}

}  // namespace
}  // namespace jhc::test
