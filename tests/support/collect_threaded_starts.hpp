#pragma once
// For scripted networks that answer on the caller's thread: every started
// request runs on a thread of its own, so requests started together are
// under way together as on the real network's loop. The threads end before
// the network goes (the queue and the prefetch wait for every start).
#include <mutex>
#include <thread>
#include <vector>

#include "collect/collect_network.hpp"

namespace jhc::test {

class ThreadedStartNetwork : public CollectNetwork {
 public:
  ~ThreadedStartNetwork() override { joinStarts(); }

  void start(const NetworkRequest& request, TransferDone done) override {
    std::lock_guard lock(m_startsMutex);
    m_starts.emplace_back([this, request, done = std::move(done)] { done(send(request)); });
  }

 protected:
  // Derived networks call it first in their destructors: the threads use them.
  void joinStarts() {
    std::vector<std::jthread> starts;
    {
      std::lock_guard lock(m_startsMutex);
      starts.swap(m_starts);
    }
    starts.clear();
  }

 private:
  std::mutex m_startsMutex;
  std::vector<std::jthread> m_starts;
};

}  // namespace jhc::test
