/*
 * Takes the layered HTTP client through real exchanges with a test server: a session opens a
 * connection, the connection opens a request, and the request sends and then hands back headers
 * and body. The cases cover reading in chunks, closing any of the three levels from another
 * thread, cancelling, malformed proxy lists, cookies set on a redirect, and header blocks that are
 * too long. The cookie jar is shared by the whole process, so the tests that depend on it clear it
 * before and after.
 */
#include "net/http_session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/cookie_jar.hpp"
#include "net/fetch_page.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

// Keeps all three levels in hand, so a test can close any one of them while the request is in use.
struct Handles {
  std::shared_ptr<InternetSession> session;
  std::shared_ptr<InternetConnection> connection;
  std::shared_ptr<HttpRequest> request;
};

// The steps are not checked here; tests assert h.request before they use it.
Handles Open(const NetTestServer& server, std::string path, unsigned flags = kFlagReload) {
  Handles h;
  h.session = OpenInternetSession("agent/1", "");
  h.connection = ConnectInternet(h.session, server.host(), server.port(), "", "");
  h.request = OpenHttpRequest(h.connection, "GET", std::move(path), "HTTP/1.1", flags);
  return h;
}

TEST(HttpSession, ReadsTheBodyInChunksAndGivesTheRawHeaderBlock) {
  std::string big(5000, 'x');
  big += "end";
  NetTestServer server([&](const ReceivedRequest&) { return Reply{HttpResponse(200, big, "X-One: 1\r\n")}; });
  Handles h = Open(server, "/big");
  ASSERT_TRUE(h.request);
  ASSERT_TRUE(h.request->addHeaders("X-Added: yes\r\n"));
  ASSERT_TRUE(h.request->send("X-Sent: also\r\n", {}));
  std::string body;
  std::vector<std::size_t> sizes;
  char chunk[2048];
  std::size_t got = 0;
  // A read that succeeds with zero bytes marks the end of the body. The 5003 bytes come as 2048 +
  // 2048, which leaves 907 for the last chunk.
  while (h.request->read(chunk, sizeof chunk, got) && got > 0) {
    body.append(chunk, got);
    sizes.push_back(got);
  }
  EXPECT_EQ(body, big);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2048, 2048, 907}));
  std::optional<std::string> block = h.request->rawHeaders(2048);
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->starts_with("HTTP/1.1 200 X\r\n"));
  EXPECT_TRUE(block->ends_with("\r\n\r\n"));
  EXPECT_NE(block->find("X-One: 1\r\n"), std::string::npos);
  EXPECT_FALSE(h.request->rawHeaders(block->size()));  // no room for the closing zero
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.header("X-Added"), "yes");
  EXPECT_EQ(r.header("X-Sent"), "also");
  EXPECT_EQ(r.header("User-Agent"), "agent/1");
}

TEST(HttpSession, ClosingFromAnotherThreadEndsAPendingSendAtOnce) {
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  for (int which = 0; which < 3; ++which) {
    Handles h = Open(server, "/stall");
    ASSERT_TRUE(h.request);
    std::thread closer([&] {
      // The three rounds share one server, so its count keeps growing: round 0 waits for one
      // request, round 2 for three. Waiting first makes sure that the send is already pending when
      // the close comes.
      server.waitForRequests(static_cast<std::size_t>(which) + 1);
      if (which == 0) h.request->close();
      if (which == 1) h.connection->close();
      if (which == 2) h.session->close();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(h.request->send({}, {}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The closer holds h by reference, so it must end before h goes out of scope.
    closer.join();
    std::size_t got = 0;
    char c;
    EXPECT_FALSE(h.request->read(&c, 1, got));
    EXPECT_TRUE(h.request->closed());
  }
  // A closed parent refuses new children.
  auto session = OpenInternetSession("a", "");
  session->close();
  EXPECT_FALSE(ConnectInternet(session, "127.0.0.1", 80, "", ""));
}

TEST(HttpSession, CancelClosesWhatIsAttachedAndWhatComesLater) {
  auto cancel = std::make_shared<TransferCancel>();
  auto first = OpenInternetSession("a", "");
  EXPECT_TRUE(cancel->attach(first));
  cancel->cancel();
  EXPECT_TRUE(first->closed());
  auto later = OpenInternetSession("a", "");
  // Attaching after the cancel returns false and closes the session at once, so a session opened
  // late cannot slip past an earlier cancel.
  EXPECT_FALSE(cancel->attach(later));
  EXPECT_TRUE(later->closed());
}

TEST(HttpSession, MalformedProxyListIsRefused) {
  EXPECT_FALSE(OpenInternetSession("a", "http="));
  EXPECT_TRUE(OpenInternetSession("a", "http=127.0.0.1:3128"));
}

TEST(HttpSession, RedirectHopsStoreTheirCookies) {
  ProcessCookieJar().clear();
  NetTestServer server([](const ReceivedRequest& r) {
    // The cookie comes on the 302 itself. The second request can carry it only if the hop's own
    // headers reach the jar before the redirect is followed.
    if (r.target == "/hop") return Reply{HttpResponse(302, "", "Location: /end\r\nSet-Cookie: hop=1; path=/\r\n")};
    return Reply{HttpResponse(200, "cookie=" + r.header("Cookie"))};
  });
  EXPECT_EQ(FetchPage([&] {
              FetchOptions o;
              o.address = server.url("/hop");
              return o;
            }()),
            "cookie=hop=1");
  ProcessCookieJar().clear();
}

TEST(HttpSession, OversizedHeaderBlockIsNotRead) {
  ProcessCookieJar().clear();
  NetTestServer server([](const ReceivedRequest&) {
    // The pad alone takes 2100 bytes. The body must still arrive, while the header text and the
    // cookies taken from it stay empty.
    return Reply{HttpResponse(200, "body", "Set-Cookie: a=1; path=/\r\nX-Pad: " + std::string(2100, 'p') + "\r\n")};
  });
  FetchRecord record;
  record.address = server.url("/");
  record.method = "GET";
  RunPageRequest(record);
  EXPECT_EQ(record.responseBody, "body");
  EXPECT_EQ(record.responseHeaders, "");
  EXPECT_EQ(record.receivedCookies, "");
  ProcessCookieJar().clear();
}

}  // namespace
}  // namespace jhc::test
