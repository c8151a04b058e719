// The link-latency knob: a relay in front of every listener that charges a
// round trip for a new connection and half a round trip for every chunk of
// bytes each way, so a handshake costs on loopback what it costs on a link.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "market_fetch.hpp"
#include "support/market_sample_market.hpp"

namespace jhc::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRoundTripMs = 100;
const milliseconds kRoundTrip(kRoundTripMs);
// The relay never passes bytes on early; the lower bounds only allow for
// clock granularity. The upper bounds are generous: a busy machine is slow.
const milliseconds kSlack(5);
const milliseconds kGenerous(1500);

// One HTTP/1.1 connection of our own, so the test sees when the connection
// is made and when each answer's first and last bytes arrive.
class RawConnection {
 public:
  explicit RawConnection(const std::string& host) {
    const auto colon = host.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(host.substr(colon + 1))));
    inet_pton(AF_INET, host.substr(0, colon).c_str(), &address.sin_addr);
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The relay's handshake wait starts when it accepts, so a first answer is
    // timed from here: time spent between connect and send is part of it.
    m_opened = Clock::now();
    timeval limit{10, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    m_host = host;
  }
  ~RawConnection() { close(m_fd); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return m_connected; }

  struct Timed {
    bool complete = false;
    std::string body;
    milliseconds firstByte{0};
    milliseconds firstByteSinceOpened{0};
  };

  // Sends a GET and reads its answer (by its Content-Length), timing the
  // first byte from the moment the request was sent.
  Timed get(const std::string& target) {
    Timed timed;
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n";
    const Clock::time_point sent = Clock::now();
    if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return timed;
    std::string answer;
    char buffer[16384];
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    while (headerEnd == std::string::npos || answer.size() < headerEnd + length) {
      const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
      if (got <= 0) return timed;
      if (answer.empty()) {
        const Clock::time_point now = Clock::now();
        timed.firstByte = std::chrono::duration_cast<milliseconds>(now - sent);
        timed.firstByteSinceOpened = std::chrono::duration_cast<milliseconds>(now - m_opened);
      }
      answer.append(buffer, static_cast<std::size_t>(got));
      if (headerEnd == std::string::npos && (headerEnd = answer.find("\r\n\r\n")) != std::string::npos) {
        headerEnd += 4;
        const auto at = answer.find("Content-Length: ");
        if (at == std::string::npos || at > headerEnd) return timed;
        length = std::stoul(answer.substr(at + 16));
      }
    }
    timed.body = answer.substr(headerEnd, length);
    timed.complete = answer.size() == headerEnd + length;
    return timed;
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  std::string m_host;
  Clock::time_point m_opened;
};

class MarketLinkLatency : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_market = new SampleMarket({"--link-latency-ms", std::to_string(kRoundTripMs)}); }
  static void TearDownTestSuite() {
    delete s_market;
    s_market = nullptr;
  }
  static SampleMarket* s_market;
};
SampleMarket* MarketLinkLatency::s_market = nullptr;

TEST_F(MarketLinkLatency, NewConnectionPaysOneRoundTripMoreThanAKeptOne) {
  RawConnection connection(s_market->marketHost());
  ASSERT_TRUE(connection.connected());
  const auto first = connection.get("/item.htm?id=520000000101");
  const auto second = connection.get("/item.htm?id=520000000101");
  ASSERT_TRUE(first.complete);
  ASSERT_TRUE(second.complete);
  EXPECT_EQ(first.body, second.body);
  // Handshake, then the request's own round trip.
  EXPECT_GE(first.firstByteSinceOpened, 2 * kRoundTrip - kSlack);
  EXPECT_LT(first.firstByteSinceOpened, 2 * kRoundTrip + kGenerous);
  // A kept-alive connection pays the request's round trip alone, never the
  // handshake's as well.
  EXPECT_GE(second.firstByte, kRoundTrip - kSlack);
  EXPECT_LT(second.firstByte, 2 * kRoundTrip - kSlack);
}

TEST_F(MarketLinkLatency, EveryPlainListenerStandsBehindTheLink) {
  for (const std::string& host :
       {s_market->marketHost(), s_market->mallHost(), s_market->securityHost(), s_market->shopHost("shop-a")}) {
    SCOPED_TRACE(host);
    RawConnection connection(host);
    ASSERT_TRUE(connection.connected());
    const auto answer = connection.get("/item.htm?id=520000000101");
    EXPECT_TRUE(answer.complete);
    EXPECT_GE(answer.firstByteSinceOpened, 2 * kRoundTrip - kSlack);
  }
  // The log names the address the client used, not the one behind the relay.
  const auto logged = s_market->requestsTo("/item.htm?id=520000000101");
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back().listener, s_market->shopHost("shop-a"));
}

TEST_F(MarketLinkLatency, TlsHandshakePaysItsOwnRoundTripOnTopOfTheConnection) {
  const Clock::time_point start = Clock::now();
  const MarketAnswer answer = MarketGetTls(s_market->stockHost(), "/sib.htm?itemId=520000000101", s_market->caFile());
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  ASSERT_TRUE(answer.received);
  EXPECT_EQ(answer.status, 200);
  // The connection, at least one round trip of the TLS handshake, the request.
  EXPECT_GE(took, 3 * kRoundTrip - kSlack);
  EXPECT_LT(took, 3 * kRoundTrip + kGenerous);
}

TEST_F(MarketLinkLatency, AnswersArriveWholeAndUnchanged) {
  SampleMarket direct;
  const std::string picture = "/taobao/pic/jpeg/link-latency.jpg";
  const MarketAnswer relayed = MarketGet(s_market->marketHost(), picture);
  const MarketAnswer plain = MarketGet(direct.marketHost(), picture);
  ASSERT_TRUE(relayed.received);
  ASSERT_TRUE(plain.received);
  EXPECT_EQ(relayed.status, 200);
  EXPECT_FALSE(relayed.body.empty());
  EXPECT_EQ(relayed.body, plain.body);
}

}  // namespace
}  // namespace jhc::test
