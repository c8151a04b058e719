#include "net/answer_budget.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/read_limits.hpp"
#include "net/download_bytes.hpp"
#include "net/http_object_fetch.hpp"
#include "support/net_test_server.hpp"

namespace jhc {
namespace {

using test::HttpResponse;
using test::NetTestServer;
using test::ReceivedRequest;
using test::Reply;

// The rule with small numbers: the oldest holder always grows; the others
// share what is left beside the lead's room; a release hands the lead on.
TEST(AnswerBudget, TheLeadAlwaysGrowsTheOthersShareTheRest) {
  AnswerBudget budget(100, 40);
  const int a = 0, b = 0, c = 0;
  struct Step {
    const void* holder;
    std::size_t bytes;
    bool granted;
  };
  const Step steps[] = {
      {&a, 30, true},   // the first holder leads
      {&b, 50, true},   // the others may hold 100 - 40
      {&c, 20, false},  // 50 + 20 is over 60
      {&c, 10, true},   // 60 fits exactly
      {&a, 200, true},  // the lead is bounded by its own cap only
      {&b, 1, false},
  };
  for (const Step& s : steps)
    EXPECT_EQ(budget.take(s.holder, s.bytes), s.granted) << "holder " << s.holder << " for " << s.bytes;
  EXPECT_EQ(budget.held(), 290u);
  EXPECT_EQ(budget.peak(), 290u);

  const auto before = budget.generation();
  budget.release(&a);
  EXPECT_GT(budget.generation(), before) << "a waiting body tries again";
  // b leads now: it grows; c shares what is left beside b's room.
  EXPECT_TRUE(budget.take(&b, 500));
  EXPECT_TRUE(budget.take(&c, 50));
  EXPECT_FALSE(budget.take(&c, 1));
  budget.giveBack(&c, 60);
  EXPECT_EQ(budget.held(), 550u);
  EXPECT_TRUE(budget.take(&c, 60));
  budget.release(&b);
  budget.release(&c);
  EXPECT_EQ(budget.held(), 0u);
}

constexpr std::size_t kBudget = 64 * kMebibyte;

// The most heap the process had in use (glibc's count, mmapped blocks
// included) while it lived, sampled every few milliseconds.
class HeapPeak {
 public:
  HeapPeak()
      : m_start(InUse()), m_thread([this](std::stop_token stop) {
          while (!stop.stop_requested()) {
            m_peak = std::max(m_peak.load(), InUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  // Above what was in use when it began.
  std::size_t growth() const { return m_peak > m_start ? m_peak - m_start : 0; }

 private:
  static std::size_t InUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  }
  std::size_t m_start;
  std::atomic<std::size_t> m_peak{0};
  std::jthread m_thread;
};

// Transfers whose answers never end, each capped at the pictures' 32 MB: at
// their caps they would hold eight times that; they hold the budget at most,
// and each ends as too large, none as timed out waiting for another.
TEST(AnswerBudgetTransfers, EndlessAnswersHoldTheBudgetAtMost) {
  NetTestServer server(
      [](const ReceivedRequest&) { return Reply::Endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"); });
  std::vector<std::future<TransferOutcome>> transfers;
  std::optional<HeapPeak> heap;
  heap.emplace();
  for (int i = 0; i < 8; ++i)
    transfers.push_back(std::async(std::launch::async, [&, i] {
      HttpObjectOptions o;
      o.address = server.url("/pic/" + std::to_string(i) + ".jpg");
      o.maxBytes = 32 * kMebibyte;
      return HttpObjectOutcome(o);
    }));
  for (auto& t : transfers) {
    const TransferOutcome outcome = t.get();
    EXPECT_EQ(outcome.failure, TransferFailure::TooLarge);
    EXPECT_EQ(outcome.body, "");
  }
  const std::size_t grown = heap->growth();
  heap.reset();
  // The memory itself, not only the budget's count of it: a little more
  // than the budget for the handles, the loop and the server.
  EXPECT_LE(grown, kBudget + 8 * kMebibyte) << grown / kMebibyte << " MiB";
  EXPECT_LE(AnswerBudget::Process().peak(), kBudget);
  EXPECT_EQ(AnswerBudget::Process().held(), 0u);
}

// Whole answers that together are more than the budget, with and without an
// announced length: some wait, every one arrives whole.
TEST(AnswerBudgetTransfers, LargeAnswersWaitTheirTurnAndArriveWhole) {
  const std::string body(20 * kMebibyte, 'p');
  NetTestServer server([&](const ReceivedRequest& r) {
    if (r.target.find("announced") != std::string::npos) return Reply{HttpResponse(200, body, "", "image/jpeg")};
    return Reply{"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: image/jpeg\r\n\r\n" + body};
  });
  std::vector<std::future<TransferOutcome>> transfers;
  for (int i = 0; i < 8; ++i)
    transfers.push_back(std::async(std::launch::async, [&, i] {
      DownloadOptions o;
      o.address = server.url(i % 2 == 0 ? "/announced" : "/until-close");
      o.maxBytes = 32 * kMebibyte;
      return DownloadOutcome(o);
    }));
  for (auto& t : transfers) {
    const TransferOutcome outcome = t.get();
    EXPECT_TRUE(outcome.ok()) << static_cast<int>(outcome.failure);
    EXPECT_EQ(outcome.body.size(), body.size());
  }
  EXPECT_LE(AnswerBudget::Process().peak(), kBudget);
}

}  // namespace
}  // namespace jhc
