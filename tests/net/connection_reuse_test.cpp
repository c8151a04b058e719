// Kept-alive connections shared by the three engines: what goes on the wire
// is the same with reuse on and off, a connection the server closed is
// replaced, a request that got no answer is sent once more on a new
// connection and one that got an answer never again; a time-out ends only
// its own transfer on the one loop.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "net/cookie_jar.hpp"
#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "net/net_config.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

class ConnectionReuseTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessCookieJar().clear(); }
  void TearDown() override {
    ProcessCookieJar().clear();
    SetNetConfig({});
  }
  static void Reuse(ConnectionReuse reuse) {
    NetConfig config;
    config.reuse = reuse;
    SetNetConfig(config);
  }
};

enum class Engine { Page, PagePost, Download, DownloadPost, HttpObject };
constexpr Engine kEngines[] = {Engine::Page, Engine::PagePost, Engine::Download, Engine::DownloadPost,
                               Engine::HttpObject};

TransferOutcome Call(Engine engine, const std::string& url, std::chrono::milliseconds timeout = 5s) {
  switch (engine) {
    case Engine::Page:
    case Engine::PagePost: {
      FetchOptions o;
      o.address = url;
      if (engine == Engine::PagePost) {
        o.method = RequestMethod::Post;
        o.body = "q=1&r=two";
      }
      o.timeoutOverride = timeout;
      return FetchPageOutcome(o);
    }
    case Engine::Download:
    case Engine::DownloadPost: {
      DownloadOptions o;
      o.address = url;
      if (engine == Engine::DownloadPost) {
        o.method = "POST";
        o.body = "num_iid=42";
      }
      o.timeoutOverride = timeout;
      return DownloadOutcome(o);
    }
    case Engine::HttpObject: {
      HttpObjectOptions o;
      o.address = url;
      o.timeoutOverride = timeout;
      return HttpObjectOutcome(o);
    }
  }
  return {};
}

// Every engine in turn, twice, against one server whose first answer sets a
// cookie the later requests carry from the jar.
std::vector<std::string> RequestTexts(NetTestServer& server, std::size_t& connections) {
  const std::size_t before = server.requestCount();
  for (int round = 0; round < 2; ++round)
    for (Engine e : kEngines) EXPECT_TRUE(Call(e, server.url("/r" + std::to_string(round))).ok());
  std::vector<std::string> texts;
  std::map<std::size_t, int> seen;
  const auto all = server.requests();
  for (std::size_t i = before; i < all.size(); ++i) {
    texts.push_back(all[i].raw);
    seen[all[i].connection]++;
  }
  connections = seen.size();
  return texts;
}

TEST_F(ConnectionReuseTest, TheSameRequestTextsWithReuseOnAndOff) {
  NetTestServer server([](const ReceivedRequest& r) {
    return Reply::KeptAlive(KeptAliveResponse(200, "ok " + r.target, "Set-Cookie: seen=1; path=/\r\n"));
  });
  Reuse(ConnectionReuse::Kept);
  std::size_t keptConnections = 0;
  const std::vector<std::string> kept = RequestTexts(server, keptConnections);
  ProcessCookieJar().clear();
  Reuse(ConnectionReuse::NewPerRequest);
  std::size_t newConnections = 0;
  const std::vector<std::string> fresh = RequestTexts(server, newConnections);

  ASSERT_EQ(kept.size(), 2 * std::size(kEngines));
  EXPECT_EQ(kept, fresh);
  // One connection carried everything; without reuse every request had its own.
  EXPECT_EQ(keptConnections, 1u);
  EXPECT_EQ(newConnections, kept.size());
  for (const std::string& text : kept) {
    EXPECT_EQ(text.find("Connection:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Keep-Alive"), std::string::npos) << text;
  }
}

TEST_F(ConnectionReuseTest, AConnectionTheServerClosedAfterItsAnswerIsReplaced) {
  // Answers that promise to keep the line, and a server that closes it anyway.
  NetTestServer server([](const ReceivedRequest& r) { return Reply{KeptAliveResponse(200, "ok " + r.target)}; });
  Reuse(ConnectionReuse::Kept);
  for (Engine e : kEngines) {
    for (int i = 0; i < 3; ++i) {
      const std::string path = "/c" + std::to_string(static_cast<int>(e)) + "/" + std::to_string(i);
      const TransferOutcome outcome = Call(e, server.url(path));
      ASSERT_TRUE(outcome.ok()) << path;
      EXPECT_EQ(outcome.body, "ok " + path);
    }
  }
  const auto all = server.requests();
  ASSERT_EQ(all.size(), 3 * std::size(kEngines));
  for (const auto& r : all) EXPECT_EQ(r.onConnection, 1u) << r.target;
}

// Counts each target's requests, and closes a kept-alive connection on its
// second request before answering it.
class ClosingServer {
 public:
  ClosingServer()
      : server([this](const ReceivedRequest& r) {
          std::lock_guard lock(mutex);
          ++sent[r.target];
          if (r.onConnection >= 2) return Reply::Drop();
          ++answered[r.target];
          Reply reply = Reply::KeptAlive(KeptAliveResponse(200, "ok " + r.target));
          reply.delay = r.target.starts_with("/slow") ? 100ms : 0ms;
          return reply;
        }) {}
  std::mutex mutex;
  std::map<std::string, int> sent, answered;
  NetTestServer server;
};

TEST_F(ConnectionReuseTest, ARequestTheServerClosedOnBeforeAnsweringGoesOnceMoreOnANewConnection) {
  Reuse(ConnectionReuse::Kept);
  for (Engine e : kEngines) {
    SCOPED_TRACE(static_cast<int>(e));
    ClosingServer s;
    // Two connections kept alive at once, so a second try could take the
    // other kept one instead of a new connection.
    std::thread other([&] { EXPECT_TRUE(Call(e, s.server.url("/slow/b")).ok()); });
    EXPECT_TRUE(Call(e, s.server.url("/slow/a")).ok());
    other.join();
    const TransferOutcome outcome = Call(e, s.server.url("/after"));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.body, "ok /after");
    std::lock_guard lock(s.mutex);
    EXPECT_EQ(s.sent["/after"], 2);
    EXPECT_EQ(s.answered["/after"], 1);
    const auto all = s.server.requests();
    EXPECT_EQ(all.back().target, "/after");
    EXPECT_EQ(all.back().onConnection, 1u);
  }
}

TEST_F(ConnectionReuseTest, ARequestThatGotAnAnswerIsNeverSentAgain) {
  Reuse(ConnectionReuse::Kept);
  for (Engine e : kEngines) {
    SCOPED_TRACE(static_cast<int>(e));
    std::mutex mutex;
    std::map<std::string, int> sent;
    // The second request of a connection gets its status line and part of
    // its body, then the line closes.
    NetTestServer server([&](const ReceivedRequest& r) {
      {
        std::lock_guard lock(mutex);
        ++sent[r.target];
      }
      if (r.onConnection >= 2)
        return Reply{"HTTP/1.1 200 X\r\nContent-Type: text/html\r\nContent-Length: 100\r\n\r\npart"};
      return Reply::KeptAlive(KeptAliveResponse(200, "ok " + r.target));
    });
    ASSERT_TRUE(Call(e, server.url("/first")).ok());
    const TransferOutcome cut = Call(e, server.url("/cut"));
    EXPECT_FALSE(cut.ok());
    std::lock_guard lock(mutex);
    EXPECT_EQ(sent["/cut"], 1);
  }
}

TEST_F(ConnectionReuseTest, ARequestOnANewConnectionThatGetsNoAnswerIsNotSentAgain) {
  for (ConnectionReuse reuse : {ConnectionReuse::Kept, ConnectionReuse::NewPerRequest}) {
    Reuse(reuse);
    NetTestServer server([](const ReceivedRequest&) { return Reply::Drop(); });
    for (Engine e : kEngines) EXPECT_FALSE(Call(e, server.url("/gone")).ok());
    EXPECT_EQ(server.requestCount(), std::size(kEngines));
  }
}

TEST_F(ConnectionReuseTest, ATimeOutEndsOnlyItsOwnTransfer) {
  Reuse(ConnectionReuse::Kept);
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.target == "/stall") return Reply::Stall();
    Reply reply = Reply::KeptAlive(KeptAliveResponse(200, "late but whole"));
    reply.delay = 300ms;
    return reply;
  });
  for (Engine e : kEngines) {
    SCOPED_TRACE(static_cast<int>(e));
    TransferOutcome slow;
    const std::size_t before = server.requestCount();
    std::thread patient([&] { slow = Call(e, server.url("/slow"), 5s); });
    ASSERT_TRUE(server.waitForRequests(before + 1));
    const TransferOutcome hasty = Call(e, server.url("/stall"), 50ms);
    patient.join();
    EXPECT_EQ(hasty.failure, TransferFailure::TimedOut);
    EXPECT_TRUE(slow.ok());
    EXPECT_EQ(slow.body, "late but whole");
  }
}

}  // namespace
}  // namespace jhc::test
