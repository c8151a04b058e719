#include "net/transfer_loop.hpp"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/thread_annotations.hpp"
#include "net/cookie_jar.hpp"
#include "net/net_config.hpp"

namespace jhc {
namespace {

using Clock = std::chrono::steady_clock;

// Idle connections kept at most, over every host; the oldest goes first.
constexpr long kMaxKeptConnections = 48;
// The loop looks at its transfers' progress limits at least this often.
constexpr auto kLongestSleep = std::chrono::milliseconds(1000);

// The shared state of one set of authorities' pooled transfers.
struct Pool {
  std::string key;
  CURLSH* share = nullptr;
  std::size_t users = 0;
};

}  // namespace

LoopTransfer::LoopTransfer() : m_easy(curl_easy_init()) {}

LoopTransfer::~LoopTransfer() {
  // Only a transfer that never reached the loop still has its handle here.
  if (m_easy) curl_easy_cleanup(m_easy);
}

Clock::time_point LoopTransfer::idleDeadline() const { return Clock::time_point::max(); }

struct TransferLoop::Impl {
  // Shared with callers.
  mutable Mutex mutex;
  std::vector<std::shared_ptr<LoopTransfer>> toStart JHC_GUARDED_BY(mutex);
  std::vector<std::shared_ptr<LoopTransfer>> toAbort JHC_GUARDED_BY(mutex);
  bool stopping JHC_GUARDED_BY(mutex) = false;
  std::atomic<std::size_t> active{0};

  // The loop thread's own.
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::shared_ptr<LoopTransfer>> running;
  std::unordered_map<CURL*, Pool*> poolOf;
  std::vector<std::unique_ptr<Pool>> pools;  // the last one is current
  std::jthread thread;                       // the loop thread, ended by the destructor

  Pool* poolFor(const std::string& key) {
    if (!pools.empty() && pools.back()->key == key) return pools.back().get();
    auto pool = std::make_unique<Pool>();
    pool->key = key;
    pool->share = curl_share_init();
    if (!pool->share) return nullptr;
    curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(pool->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    pools.push_back(std::move(pool));
    dropIdlePools();
    return pools.back().get();
  }

  // A pool no transfer uses and none will take again closes its connections.
  void dropIdlePools() {
    for (std::size_t i = 0; i + 1 < pools.size();) {
      if (pools[i]->users == 0) {
        curl_share_cleanup(pools[i]->share);
        pools.erase(pools.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  void add(const std::shared_ptr<LoopTransfer>& t) {
    CURL* easy = t->m_easy;
    if (t->pooled) {
      Pool* pool = poolFor(t->poolKey);
      if (pool) {
        curl_easy_setopt(easy, CURLOPT_SHARE, pool->share);
        ++pool->users;
        poolOf[easy] = pool;
      }
    }
    running[easy] = t;
    t->m_running = true;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) end(easy, CURLE_FAILED_INIT, false);
  }

  // Takes the transfer off the loop and tells it how it ended.
  void end(CURL* easy, CURLcode code, bool inMulti = true) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::shared_ptr<LoopTransfer> t = std::move(it->second);
    running.erase(it);
    if (inMulti) curl_multi_remove_handle(multi, easy);
    t->m_running = false;
    t->finished(code);
    curl_easy_cleanup(easy);
    t->m_easy = nullptr;
    if (auto p = poolOf.find(easy); p != poolOf.end()) {
      --p->second->users;
      poolOf.erase(p);
      dropIdlePools();
    }
    active.fetch_sub(1);
  }

  void run() {
    for (;;) {
      std::vector<std::shared_ptr<LoopTransfer>> starting, aborting;
      {
        MutexLock lock(mutex);
        if (stopping) break;
        starting.swap(toStart);
        aborting.swap(toAbort);
      }
      for (auto& t : starting) add(t);
      for (auto& t : aborting)
        if (t->m_running) end(t->m_easy, CURLE_ABORTED_BY_CALLBACK);
      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE) end(msg->easy_handle, msg->data.result);

      auto now = Clock::now();
      auto wake = now + kLongestSleep;
      std::vector<CURL*> idle;
      for (auto& [easy, t] : running) {
        const auto limit = t->idleDeadline();
        if (limit <= now)
          idle.push_back(easy);
        else
          wake = std::min(wake, limit);
      }
      for (CURL* easy : idle) end(easy, CURLE_OPERATION_TIMEDOUT);
      if (!idle.empty()) continue;
      const auto sleep = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(sleep), nullptr);
    }
    // The process is ending: every transfer still here ends as stopped.
    std::vector<std::shared_ptr<LoopTransfer>> left;
    {
      MutexLock lock(mutex);
      left.swap(toStart);
    }
    for (auto& t : left) {
      t->finished(CURLE_ABORTED_BY_CALLBACK);
      active.fetch_sub(1);
    }
    while (!running.empty()) end(running.begin()->first, CURLE_ABORTED_BY_CALLBACK);
  }
};

TransferLoop::TransferLoop() : m_impl(std::make_unique<Impl>()) {
  // OpenSSL (through libcurl) tears itself down from an exit handler;
  // starting it first puts that handler after our destructor, so the loop
  // has ended before the TLS state goes. What the transfers use is built
  // first so that it is torn down after them.
  OPENSSL_init_ssl(0, nullptr);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)ProcessCookieJar();
  (void)CurrentNetConfig();
  m_impl->multi = curl_multi_init();
  curl_multi_setopt(m_impl->multi, CURLMOPT_MAXCONNECTS, kMaxKeptConnections);
  m_impl->thread = std::jthread([impl = m_impl.get()] { impl->run(); });
}

TransferLoop::~TransferLoop() {
  {
    MutexLock lock(m_impl->mutex);
    m_impl->stopping = true;
  }
  curl_multi_wakeup(m_impl->multi);
  m_impl->thread.join();
  for (auto& pool : m_impl->pools) curl_share_cleanup(pool->share);
  curl_multi_cleanup(m_impl->multi);
}

TransferLoop& TransferLoop::Process() {
  static TransferLoop loop;
  return loop;
}

bool TransferLoop::start(const std::shared_ptr<LoopTransfer>& transfer) {
  if (!transfer || !transfer->m_easy) return false;
  {
    MutexLock lock(m_impl->mutex);
    if (m_impl->stopping) return false;
    m_impl->toStart.push_back(transfer);
    m_impl->active.fetch_add(1);
  }
  curl_multi_wakeup(m_impl->multi);
  return true;
}

void TransferLoop::abort(const std::shared_ptr<LoopTransfer>& transfer) {
  {
    MutexLock lock(m_impl->mutex);
    if (m_impl->stopping) return;
    m_impl->toAbort.push_back(transfer);
  }
  curl_multi_wakeup(m_impl->multi);
}

std::size_t TransferLoop::activeCount() const { return m_impl->active.load(); }

}  // namespace jhc
