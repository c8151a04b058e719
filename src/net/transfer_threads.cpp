#include "net/transfer_threads.hpp"

#include "net/cookie_jar.hpp"
#include "net/net_config.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <atomic>
#include <list>
#include <thread>

namespace jhc {
namespace {

class Registry {
 public:
  // What the transfers use must be built first so that it is torn down after
  // the last transfer has been joined.
  Registry() {
    // OpenSSL (through libcurl) tears itself down from an exit handler;
    // starting it first puts that handler after our destructor, so the
    // transfers are joined before their TLS state goes.
    OPENSSL_init_ssl(0, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)ProcessCookieJar();
    (void)CurrentNetConfig();
  }
  ~Registry() {
    std::list<Entry> entries;
    {
      std::lock_guard lock(m_mutex);
      entries.swap(m_entries);
    }
    for (auto& e : entries) e.cancel->cancel();
    for (auto& e : entries)
      if (e.thread.joinable()) e.thread.join();
  }

  void start(std::shared_ptr<TransferCancel> cancel, std::function<void()> work) {
    std::list<Entry> finished;
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      if (*it->finished) {
        auto next = std::next(it);
        finished.splice(finished.end(), m_entries, it);
        it = next;
      } else {
        ++it;
      }
    }
    auto flag = std::make_shared<std::atomic<bool>>(false);
    m_entries.push_back(Entry{std::move(cancel), flag, std::thread([work = std::move(work), flag] {
                                work();
                                flag->store(true);
                              })});
    // Threads that have finished their work end at once; joining is quick.
    for (auto& e : finished) e.thread.join();
  }

  std::size_t count() {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (auto& e : m_entries)
      if (!*e.finished) ++n;
    return n;
  }

 private:
  struct Entry {
    std::shared_ptr<TransferCancel> cancel;
    std::shared_ptr<std::atomic<bool>> finished;
    std::thread thread;
  };
  std::mutex m_mutex;
  std::list<Entry> m_entries;
};

Registry& Threads() {
  static Registry r;
  return r;
}

}  // namespace

void StartTransferThread(std::shared_ptr<TransferCancel> cancel, std::function<void()> work) {
  Threads().start(std::move(cancel), std::move(work));
}

std::size_t TransferThreadCount() { return Threads().count(); }

void TransferSignal::notify() {
  {
    std::lock_guard lock(m_mutex);
    m_done = true;
  }
  m_wake.notify_all();
}

void TransferSignal::abandon() {
  {
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
  }
  m_wake.notify_all();
}

bool TransferSignal::done() const {
  std::lock_guard lock(m_mutex);
  return m_done;
}

WaitEnd TransferSignal::waitUntil(std::chrono::steady_clock::time_point deadline, WindowThread* window) {
  bool pump = window && window->isCurrent();
  std::unique_lock lock(m_mutex);
  const auto over = [&] { return m_done || m_abandoned; };
  while (!over()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return WaitEnd::TimedOut;
    if (pump) {
      m_wake.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)), over);
      lock.unlock();
      window->processPendingEvents();
      lock.lock();
    } else {
      m_wake.wait_until(lock, deadline, over);
    }
  }
  return m_done ? WaitEnd::Done : WaitEnd::Cancelled;
}

namespace {

class WaitWaker final : public HandleBase {
 public:
  explicit WaitWaker(std::shared_ptr<TransferSignal> signal) : m_signal(std::move(signal)) {}
  void close() override {
    m_closed = true;
    m_signal->abandon();
  }
  bool closed() const override { return m_closed; }

 private:
  std::shared_ptr<TransferSignal> m_signal;
  std::atomic<bool> m_closed{false};
};

}  // namespace

CallCancel MakeCallCancel(const std::shared_ptr<TransferSignal>& signal, const std::shared_ptr<TransferCancel>& stop) {
  CallCancel call;
  call.cancel = std::make_shared<TransferCancel>();
  call.waitWaker = std::make_shared<WaitWaker>(signal);
  call.cancel->attach(call.waitWaker);
  if (stop && !stop->attach(call.cancel)) return {};
  return call;
}

}  // namespace jhc
