#pragma once
// The one observer helper of the core: a Signal calls every connected
// function on emit; connect returns a Subscription that disconnects when it
// is dropped. Widgets live shorter than the models they watch, so a
// subscription may be dropped at any time: inside its own callback, from
// another thread, or after the signal itself is gone.
//
// Threads: connect, emit and dropping a subscription are safe from any
// thread. A subscription dropped while its function runs on another thread
// waits for that call to end, so once reset() returns the function is never
// running and never called again. The function must therefore not wait for
// the thread that drops its subscription.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Qt defines emit as an empty macro; the member keeps its name in Qt code too.
#pragma push_macro("emit")
#undef emit

namespace jhc {

namespace signal_detail {

// What a subscription needs to reach its signal's connection.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual void disconnect() = 0;
};

}  // namespace signal_detail

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<signal_detail::Connection> connection) : m_connection(std::move(connection)) {}
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      m_connection = std::move(other.m_connection);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Disconnects now; dropping an empty or already dropped one does nothing.
  void reset() {
    if (std::shared_ptr<signal_detail::Connection> c = std::move(m_connection)) c->disconnect();
  }
  bool connected() const { return m_connection != nullptr; }

 private:
  std::shared_ptr<signal_detail::Connection> m_connection;
};

template <typename... Args>
class Signal {
 public:
  using Function = std::function<void(Args...)>;

  Signal() : m_state(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // A moved model takes its connections along; the moved-from signal is
  // empty and usable again from the thread that moved it.
  Signal(Signal&& other) noexcept = default;
  Signal& operator=(Signal&& other) noexcept = default;

  [[nodiscard]] Subscription connect(Function fn) {
    if (!m_state) m_state = std::make_shared<State>();
    auto slot = std::make_shared<Slot>(std::move(fn), m_state);
    {
      std::lock_guard lock(m_state->mutex);
      m_state->connections.push_back(slot);
    }
    return Subscription(std::move(slot));
  }

  // Calls the functions connected when emit starts, in the order they were
  // connected; one dropped meanwhile is skipped. A function connected during
  // the emit is called from the next emit on.
  void emit(Args... args) const {
    if (!m_state) return;
    std::vector<std::shared_ptr<Slot>> connections;
    {
      std::lock_guard lock(m_state->mutex);
      connections = m_state->connections;
    }
    for (const std::shared_ptr<Slot>& slot : connections) slot->call(args...);
  }

  std::size_t connectionCount() const {
    if (!m_state) return 0;
    std::lock_guard lock(m_state->mutex);
    return m_state->connections.size();
  }

 private:
  struct Slot;
  struct State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Slot>> connections;
  };

  struct Slot final : signal_detail::Connection {
    Slot(Function f, const std::shared_ptr<State>& s) : fn(std::move(f)), state(s) {}

    void call(Args&... args) {
      // Held while the function runs: a drop on another thread waits, a drop
      // from inside the function (same thread) goes through.
      std::lock_guard lock(callMutex);
      if (connected.load(std::memory_order_acquire)) fn(args...);
    }

    void disconnect() override {
      {
        std::lock_guard lock(callMutex);
        connected.store(false, std::memory_order_release);
      }
      if (std::shared_ptr<State> s = state.lock()) {
        std::lock_guard lock(s->mutex);
        std::erase_if(s->connections, [this](const std::shared_ptr<Slot>& p) { return p.get() == this; });
      }
    }

    Function fn;
    std::weak_ptr<State> state;
    std::recursive_mutex callMutex;
    std::atomic<bool> connected{true};
  };

  std::shared_ptr<State> m_state;
};

}  // namespace jhc

#pragma pop_macro("emit")
