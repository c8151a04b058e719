#pragma once
// A network whose every transfer stalls until the run stops its transfers,
// then ends as cancelled: a stop that must not wait for the network.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/collect_threaded_starts.hpp"

namespace jhc::test {

class StallingCollectNetwork final : public ThreadedStartNetwork {
 public:
  ~StallingCollectNetwork() override { joinStarts(); }
  // Transfers in the order they started; `answered` are answered at once.
  explicit StallingCollectNetwork(std::vector<std::pair<std::string, std::string>> answered = {})
      : m_answered(std::move(answered)) {}

  TransferOutcome download(std::string_view address, std::string_view, std::string_view, AnswerKind) override {
    return stall(address);
  }
  TransferOutcome page(std::string_view address, std::string_view) override { return stall(address); }
  TransferOutcome httpObject(std::string_view address) override { return stall(address); }
  void stopTransfers() override {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_wake.notify_all();
  }

  // Blocks until this many transfers are stalled (the test's injected wait).
  void waitForStalled(std::size_t count) {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stalled >= count || m_stopped; });
  }
  std::vector<std::string> started() const {
    std::lock_guard lock(m_mutex);
    return m_started;
  }
  std::size_t stalled() const {
    std::lock_guard lock(m_mutex);
    return m_stalled;
  }

 private:
  TransferOutcome stall(std::string_view address) {
    std::unique_lock lock(m_mutex);
    m_started.emplace_back(address);
    for (const auto& [prefix, body] : m_answered)
      if (address.substr(0, prefix.size()) == prefix) return TransferOutcome::Success(body);
    ++m_stalled;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_stopped; });
    --m_stalled;
    return TransferOutcome::Failure(TransferFailure::Cancelled);
  }

  std::vector<std::pair<std::string, std::string>> m_answered;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::string> m_started;
  std::size_t m_stalled = 0;
  bool m_stopped = false;
};

}  // namespace jhc::test
