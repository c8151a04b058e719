#pragma once
// A network in front of another that counts the transfers started and
// ended, so a test can wait until none is under way and see whether any
// more were started meanwhile.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "collect/collect_network.hpp"

namespace jhc::test {

class CountingCollectNetwork final : public CollectNetwork {
 public:
  explicit CountingCollectNetwork(CollectNetwork& inner) : m_inner(inner) {}

  TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                           AnswerKind kind) override {
    const Count count(*this);
    return m_inner.download(address, method, body, kind);
  }
  TransferOutcome page(std::string_view address, std::string_view extraHeaders) override {
    const Count count(*this);
    return m_inner.page(address, extraHeaders);
  }
  TransferOutcome httpObject(std::string_view address) override {
    const Count count(*this);
    return m_inner.httpObject(address);
  }
  void start(const NetworkRequest& request, TransferDone done) override {
    auto count = std::make_shared<Count>(*this);
    m_inner.start(request, [count, done = std::move(done)](TransferOutcome outcome) mutable {
      done(std::move(outcome));
      count.reset();
    });
  }
  void stopTransfers() override { m_inner.stopTransfers(); }
  void resumeTransfers() override { m_inner.resumeTransfers(); }

  // Waits (up to the limit) until every transfer started has ended; false
  // when some are still under way.
  bool waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, limit, [this] { return m_started == m_ended; });
  }
  long started() const {
    std::lock_guard lock(m_mutex);
    return m_started;
  }

 private:
  struct Count {
    explicit Count(CountingCollectNetwork& n) : network(n) {
      std::lock_guard lock(network.m_mutex);
      ++network.m_started;
    }
    ~Count() {
      std::lock_guard lock(network.m_mutex);
      ++network.m_ended;
      network.m_idle.notify_all();
    }
    CountingCollectNetwork& network;
  };

  CollectNetwork& m_inner;
  mutable std::mutex m_mutex;
  std::condition_variable m_idle;
  long m_started = 0;
  long m_ended = 0;
};

}  // namespace jhc::test
