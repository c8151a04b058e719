// Five threads of two hundred downloads each against a loopback server that
// answers, delays, stalls or drops at random, with short time-outs. Every
// answer must be the one asked for or empty, and nothing may be left running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/transfer_loop.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 5;
constexpr int kPerThread = 200;

Reply RandomReply(const ReceivedRequest& r) {
  thread_local std::mt19937 random(std::hash<std::string>{}(r.target));
  int roll = static_cast<int>(random() % 100);
  std::string body = "answer for " + r.target;
  if (roll < 10) return Reply::Stall();
  if (roll < 15) return Reply::Drop();
  Reply reply{HttpResponse(200, body)};
  if (roll < 25)
    reply.delay = 150ms;  // later than the time-out
  else if (roll < 45)
    reply.delay = std::chrono::milliseconds(roll % 10);
  return reply;
}

TEST(NetStress, FiveThreadsOfDownloadsWithStallsAndTimeOuts) {
  NetTestServer server(&RandomReply);
  std::atomic<int> answered{0}, empty{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        std::string path = "/item/" + std::to_string(t) + "/" + std::to_string(i);
        std::string got;
        if (i % 4 == 3) {
          FetchOptions o;
          o.address = server.url(path);
          o.timeoutOverride = 60ms;
          got = FetchPage(o);
          if (got == kFetchTimeoutText) got.clear();
        } else {
          DownloadOptions o;
          o.address = server.url(path);
          o.timeoutOverride = 60ms;
          got = DownloadBytes(o);
        }
        if (got.empty())
          ++empty;
        else if (got == "answer for " + path)
          ++answered;
        else
          ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(answered + empty, kThreads * kPerThread);
  // Most answers come at once; a loaded machine may turn some into time-outs.
  EXPECT_GT(answered.load(), kThreads * kPerThread / 10);
  EXPECT_GT(empty.load(), 0);
  // Every abandoned transfer ends by itself and lets go of its line.
  for (int i = 0; i < 1000 && (TransferLoop::Process().activeCount() > 0 || server.openConnections() > 0); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(TransferLoop::Process().activeCount(), 0u);
  EXPECT_EQ(server.openConnections(), 0u);
}

}  // namespace
}  // namespace jhc::test
