/*
 * Tests a signal that calls connected functions in order, and subscriptions whose end drops the
 * connection. The first tests run on one thread and cover order, moves, changes made from inside a
 * callback, and a subscription that outlives its signal. The last two use several threads: one
 * holds a callback open to see that a drop waits for it, the other mixes emits, connects and drops
 * under load.
 */
#include "core/signal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jhc {
namespace {

TEST(Signal, CallsInConnectOrderUntilEachSubscriptionIsDropped) {
  Signal<const std::string&, int> signal;
  std::vector<std::string> seen;
  Subscription a = signal.connect([&](const std::string& s, int n) { seen.push_back("a" + s + std::to_string(n)); });
  // The optional lets the test end the lifetime of b with b.reset(), which destroys the
  // Subscription, while a.reset() calls the subscription's own method.
  std::optional<Subscription> b =
      signal.connect([&](const std::string& s, int n) { seen.push_back("b" + s + std::to_string(n)); });
  signal.emit("x", 1);
  b.reset();  // destroyed
  signal.emit("y", 2);
  a.reset();  // reset
  signal.emit("z", 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"ax1", "bx1", "ay2"}));
  EXPECT_EQ(signal.connectionCount(), 0u);
  EXPECT_FALSE(a.connected());
}

TEST(Signal, MovedSubscriptionsKeepOrDropTheirConnection) {
  Signal<> signal;
  int first = 0;
  int second = 0;
  Subscription moved;
  {
    Subscription original = signal.connect([&] { ++first; });
    moved = std::move(original);
    // The moved-from state is what this checks.
    EXPECT_FALSE(original.connected());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
  }                                      // the moved-from one goes out of scope: nothing is dropped
  signal.emit();
  EXPECT_EQ(first, 1);

  // Assigning over a live subscription drops the old connection.
  moved = signal.connect([&] { ++second; });
  signal.emit();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signal, SubscriptionsChangedFromInsideACallback) {
  struct Case {
    const char* name;
    // What the first callback does on its first call.
    enum class Action { DropItself, DropTheNext, ConnectAnother } action;
    std::vector<std::string> expected;  // over two emits
  };
  const Case cases[] = {
      {"drop itself", Case::Action::DropItself, {"first", "second", "second"}},
      {"drop the one after it in the same emit", Case::Action::DropTheNext, {"first", "first"}},
      {"connect one: called from the next emit on",
       Case::Action::ConnectAnother,
       {"first", "second", "first", "second", "third"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Signal<> signal;
    std::vector<std::string> seen;
    // Declared before connecting, because the first callback captures them by reference and
    // changes them while it runs.
    Subscription first;
    Subscription second;
    Subscription third;
    bool acted = false;
    first = signal.connect([&] {
      seen.push_back("first");
      // exchange returns the old value, so the action runs on the first call only; later calls
      // just record themselves.
      if (std::exchange(acted, true)) return;
      switch (c.action) {
        case Case::Action::DropItself:
          first.reset();
          break;
        case Case::Action::DropTheNext:
          second.reset();
          break;
        case Case::Action::ConnectAnother:
          third = signal.connect([&] { seen.push_back("third"); });
          break;
      }
    });
    second = signal.connect([&] { seen.push_back("second"); });
    signal.emit();
    signal.emit();
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(Signal, SubscriptionOutlivingItsSignalDropsSafely) {
  Subscription kept;
  int calls = 0;
  {
    Signal<int> signal;
    kept = signal.connect([&](int n) { calls += n; });
    signal.emit(2);
  }
  // connected() tells whether the subscription still holds a connection, not whether the signal is
  // alive.
  EXPECT_TRUE(kept.connected());
  kept.reset();  // the signal is gone; nothing is touched
  EXPECT_FALSE(kept.connected());
  EXPECT_EQ(calls, 2);
}

TEST(Signal, DroppingOnAnotherThreadWaitsForTheRunningCall) {
  Signal<> signal;
  std::mutex mutex;
  std::condition_variable wake;
  bool entered = false;
  bool release = false;
  std::atomic<bool> finished{false};
  std::atomic<int> calls{0};

  Subscription subscription = signal.connect([&] {
    ++calls;
    std::unique_lock lock(mutex);
    entered = true;
    wake.notify_all();
    // Waiting gives up the mutex, so the test can set release while this call is still inside
    // emit().
    wake.wait(lock, [&] { return release; });
    finished = true;
  });

  std::thread emitter([&] { signal.emit(); });
  {
    // The dropper starts only once the function is running; dropped earlier, the function might
    // never be called and there would be no running call to wait for.
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return entered; });
  }
  std::atomic<bool> finishedWhenDropped{false};
  std::thread dropper([&] {
    subscription.reset();
    // finished is set as the function's last step, so true here means reset() returned after that
    // step.
    finishedWhenDropped = finished.load();
  });
  // Give the dropper time to reach the running call; the check below holds
  // whichever comes first.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  wake.notify_all();
  emitter.join();
  dropper.join();
  EXPECT_TRUE(finishedWhenDropped) << "reset() returned while the function was still running";
  signal.emit();
  EXPECT_EQ(calls, 1);
}

TEST(Signal, ConcurrentEmitsConnectsAndDrops) {
  Signal<int> signal;
  std::atomic<long> steadyCalls{0};
  Subscription steady = signal.connect([&](int n) { steadyCalls += n; });
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  constexpr int kEmitters = 3;
  constexpr int kEmits = 2000;
  for (int t = 0; t < kEmitters; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEmits; ++i) signal.emit(1);
    });
  // Each churned function's count when its drop returned: it must not move after.
  std::vector<std::pair<std::shared_ptr<std::atomic<int>>, int>> dropped;
  std::thread churn([&] {
    while (!stop) {
      // Shared ownership keeps the counter readable after the subscription and its function are
      // gone.
      auto counter = std::make_shared<std::atomic<int>>(0);
      Subscription s = signal.connect([counter](int n) { *counter += n; });
      std::this_thread::yield();
      s.reset();
      dropped.emplace_back(counter, counter->load());
    }
  });
  // The churn thread is stopped only after the emitters are done, so it can go on connecting and
  // dropping for as long as they emit. dropped needs no lock, as it is read only after churn is
  // joined.
  for (std::thread& t : threads) t.join();
  stop = true;
  churn.join();
  for (const auto& [counter, atDrop] : dropped) ASSERT_EQ(counter->load(), atDrop);
  // 3 emitters times 2000 emits of 1 give 6000, so no call to the steady function was lost or
  // doubled.
  EXPECT_EQ(steadyCalls, kEmitters * kEmits);
  EXPECT_EQ(signal.connectionCount(), 1u);
}

}  // namespace
}  // namespace jhc
