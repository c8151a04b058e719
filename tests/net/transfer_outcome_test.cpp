// How the three request engines end: whole answers, answers cut short,
// answers over their cap, and transfers stopped from outside.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

// Each engine has its own option type and entry function; this value lets one test body run on any
// of them.
enum class Engine { Page, Download, HttpObject };

// Also supplies the names of parameterised tests, which may hold only letters, digits and
// underscores. The "?" after the switch is reached only by a value outside the enumeration.
std::string EngineName(Engine e) {
  switch (e) {
    case Engine::Page:
      return "Page";
    case Engine::Download:
      return "Download";
    case Engine::HttpObject:
      return "HttpObject";
  }
  return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Engine. Failure messages then show the name instead of raw bytes.
void PrintTo(Engine e, std::ostream* os) { *os << EngineName(e); }

// The settings that all three engines have in common. An empty maxBytes sets no cap from the
// test's side, and a null stop means that nothing outside can end the transfer.
struct Ask {
  std::string address;
  std::optional<std::size_t> maxBytes;
  std::chrono::milliseconds timeout = 30s;
  std::shared_ptr<TransferCancel> stop;
};

// Copies the same four settings into the options of the chosen engine and returns its full
// outcome, so differences between results come from the engines and not from the set-up. A new
// field in Ask must be copied in all three branches.
TransferOutcome Transfer(Engine engine, const Ask& ask) {
  switch (engine) {
    case Engine::Page: {
      FetchOptions o;
      o.address = ask.address;
      o.maxBytes = ask.maxBytes;
      o.timeoutOverride = ask.timeout;
      o.stop = ask.stop;
      return FetchPageOutcome(o);
    }
    case Engine::Download: {
      DownloadOptions o;
      o.address = ask.address;
      o.maxBytes = ask.maxBytes;
      o.timeoutOverride = ask.timeout;
      o.stop = ask.stop;
      return DownloadOutcome(o);
    }
    case Engine::HttpObject: {
      HttpObjectOptions o;
      o.address = ask.address;
      o.maxBytes = ask.maxBytes;
      o.timeoutOverride = ask.timeout;
      o.stop = ask.stop;
      return HttpObjectOutcome(o);
    }
  }
  return {};
}

// An answer that announces 1,000 body bytes and sends 10.
const std::string kCutAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 1000\r\n\r\n\xFF\xD8\xFF\xE0"
    "012345";

struct CutCase {
  std::string name;
  Engine engine;
  bool stall;  // false: the server closes after the short body
  TransferFailure failure;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutTransfer : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTransfer, YieldsNoBodyAndSaysWhy) {
  const CutCase& c = GetParam();
  // Both kinds send the same bytes. What differs is the line afterwards: closed, so the missing
  // bytes show up at once, or held open, so that only the time limit ends the wait.
  NetTestServer server(
      [&](const ReceivedRequest&) { return c.stall ? Reply::StallAfter(kCutAnswer) : Reply{kCutAnswer}; });
  Ask ask;
  ask.address = server.url("/pic.jpg");
  // The stalled line ends by its time limit: the wait (download) or the
  // receive phase (HTTP object).
  ask.timeout = 300ms;
  const TransferOutcome outcome = Transfer(c.engine, ask);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.failure, c.failure);
  // A time-out has a status of its own; a cut answer counts as Failed and is told apart by the
  // failure value.
  EXPECT_EQ(outcome.status, c.failure == TransferFailure::TimedOut ? TransferStatus::TimedOut : TransferStatus::Failed);
  // The ten bytes that did arrive are dropped, so a caller cannot take part of a picture for a
  // whole one.
  EXPECT_EQ(outcome.body, "");
}

// The page engine is left out because it keeps the partial body, which would break the empty-body
// check; it has a test of its own below.
INSTANTIATE_TEST_SUITE_P(
    Engines, CutTransfer,
    ::testing::Values(CutCase{"DownloadClosed", Engine::Download, false, TransferFailure::Cut},
                      CutCase{"DownloadStalled", Engine::Download, true, TransferFailure::TimedOut},
                      CutCase{"HttpObjectClosed", Engine::HttpObject, false, TransferFailure::Cut},
                      CutCase{"HttpObjectStalled", Engine::HttpObject, true, TransferFailure::TimedOut}),
    [](const auto& info) { return info.param.name; });

// This plain test can share the name because the parameterised suite is registered as
// Engines/CutTransfer.
TEST(CutTransfer, ThePageFetchSaysSoAndKeepsWhatCame) {
  NetTestServer server([&](const ReceivedRequest&) { return Reply{kCutAnswer}; });
  Ask ask;
  ask.address = server.url("/page");
  const TransferOutcome outcome = Transfer(Engine::Page, ask);
  EXPECT_EQ(outcome.status, TransferStatus::Failed);
  EXPECT_EQ(outcome.failure, TransferFailure::Cut);
  // The page engine hands back the body as far as the reads went.
  EXPECT_EQ(outcome.body, kCutAnswer.substr(kCutAnswer.find("\r\n\r\n") + 4));
}

TEST(CutTransfer, AWholeAnswerIsOk) {
  NetTestServer server([](const ReceivedRequest&) { return Reply{HttpResponse(200, "whole", "", "image/jpeg")}; });
  for (Engine e : {Engine::Page, Engine::Download, Engine::HttpObject}) {
    Ask ask;
    ask.address = server.url("/w");
    const TransferOutcome outcome = Transfer(e, ask);
    EXPECT_TRUE(outcome.ok()) << EngineName(e);
    EXPECT_EQ(outcome.failure, TransferFailure::None) << EngineName(e);
    EXPECT_EQ(outcome.body, "whole") << EngineName(e);
  }
}

// The reply is a function, so an answer of this size is built when a request comes in and not once
// for every case in the table.
struct CapCase {
  std::string name;
  std::function<Reply()> reply;
  std::size_t cap;
  bool fits;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

// Every engine is paired with every case: three engines and four answers make twelve tests.
class AnswerCap : public ::testing::TestWithParam<std::tuple<Engine, CapCase>> {};

TEST_P(AnswerCap, AnAnswerOverItsCapFailsTheRequest) {
  const Engine engine = std::get<0>(GetParam());
  const CapCase& c = std::get<1>(GetParam());
  NetTestServer server([&](const ReceivedRequest&) { return c.reply(); });
  Ask ask;
  ask.address = server.url("/big");
  ask.maxBytes = c.cap;
  const TransferOutcome outcome = Transfer(engine, ask);
  if (c.fits) {
    EXPECT_TRUE(outcome.ok());
    // A body of exactly the cap is still allowed; the limit is passed only by the byte after it.
    EXPECT_EQ(outcome.body.size(), c.cap);
  } else {
    EXPECT_EQ(outcome.status, TransferStatus::Failed);
    EXPECT_EQ(outcome.failure, TransferFailure::TooLarge);
    // Nothing is handed back here even by the page engine, unlike its cut answers, where it keeps
    // what came.
    EXPECT_EQ(outcome.body, "");
  }
}

const std::size_t kCap = std::size_t{256} * 1024;

// With the cap at 262144 bytes, the announced answer is one byte over. The chunked one opens a
// chunk of hexadecimal 50000, or 327680 bytes, and so passes the cap within its first chunk.
// NeverEnds gives no length at all, so only counting the bytes as they arrive can stop it.
INSTANTIATE_TEST_SUITE_P(
    Engines, AnswerCap,
    ::testing::Combine(
        ::testing::Values(Engine::Page, Engine::Download, Engine::HttpObject),
        ::testing::Values(
            CapCase{"NeverEnds", [] { return Reply::Endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"); }, kCap,
                    false},
            CapCase{"AnnouncedOverTheCap", [] { return Reply{HttpResponse(200, std::string(kCap + 1, 'b'))}; }, kCap,
                    false},
            CapCase{"ChunkedOverTheCap",
                    [] { return Reply::Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n50000\r\n"); },
                    kCap, false},
            CapCase{"ExactlyTheCap", [] { return Reply{HttpResponse(200, std::string(kCap, 'b'))}; }, kCap, true})),
    [](const auto& info) { return EngineName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

TEST(AnswerCap, AHeaderBlockThatNeverEndsFailsTheRequest) {
  NetTestServer server([](const ReceivedRequest&) {
    std::string raw = "HTTP/1.1 200 OK\r\n";
    // A line takes 54 to 58 bytes, so the block grows to about 1.15 million bytes before it ends.
    // The body would be just "ok" and no maxBytes is set, so TooLarge can come only from the
    // headers.
    for (int i = 0; i < 20000; ++i) raw += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'h') + "\r\n";
    return Reply{raw + "Content-Length: 2\r\n\r\nok"};
  });
  for (Engine e : {Engine::Page, Engine::Download, Engine::HttpObject}) {
    Ask ask;
    ask.address = server.url("/h");
    const TransferOutcome outcome = Transfer(e, ask);
    EXPECT_EQ(outcome.failure, TransferFailure::TooLarge) << EngineName(e);
    EXPECT_EQ(outcome.body, "") << EngineName(e);
  }
}

class StopTransfer : public ::testing::TestWithParam<Engine> {};

TEST_P(StopTransfer, AStopEndsAStalledTransferAtOnce) {
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  auto stop = std::make_shared<TransferCancel>();
  std::thread stopper([&] {
    // The stop comes once the request is under way.
    server.waitForRequests(1);
    stop->cancel();
  });
  Ask ask;
  ask.address = server.url("/stalled");
  // Far longer than the test may take: only the stop can end the transfer
  // with a Cancelled outcome.
  ask.timeout = 120s;
  ask.stop = stop;
  const TransferOutcome outcome = Transfer(GetParam(), ask);
  // Joined before the checks: the thread uses server and stop by reference, and destroying a
  // thread that is still joinable would end the program.
  stopper.join();
  EXPECT_EQ(outcome.failure, TransferFailure::Cancelled);
  EXPECT_EQ(outcome.status, TransferStatus::Failed);
  EXPECT_EQ(outcome.body, "");
}

// The server would answer at once here, so the zero count shows that the stop is looked at before
// anything is sent and not only while waiting.
TEST_P(StopTransfer, AStopGivenBeforeSendsNothing) {
  NetTestServer server([](const ReceivedRequest&) { return Reply{HttpResponse(200, "late")}; });
  auto stop = std::make_shared<TransferCancel>();
  stop->cancel();
  Ask ask;
  ask.address = server.url("/");
  ask.stop = stop;
  EXPECT_EQ(Transfer(GetParam(), ask).failure, TransferFailure::Cancelled);
  EXPECT_EQ(server.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StopTransfer, ::testing::Values(Engine::Page, Engine::Download, Engine::HttpObject),
                         [](const auto& info) { return EngineName(info.param); });

// The outcome of a time-out has an empty body, and PageText puts the message in its place. A
// cancelled transfer gives empty text and a success gives its body unchanged, so the message
// stands for a time-out alone.
TEST(TimeOutText, OnlyThePageFetchsTimeOutBecomesTheText) {
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  FetchOptions o;
  o.address = server.url("/");
  o.timeoutOverride = 50ms;
  const TransferOutcome outcome = FetchPageOutcome(o);
  EXPECT_EQ(outcome.status, TransferStatus::TimedOut);
  EXPECT_EQ(outcome.body, "");
  EXPECT_EQ(PageText(outcome), kFetchTimeoutText);
  EXPECT_EQ(PageText(TransferOutcome::Failure(TransferFailure::Cancelled)), "");
  EXPECT_EQ(PageText(TransferOutcome::Success("body")), "body");
}

}  // namespace
}  // namespace jhc::test
