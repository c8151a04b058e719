#pragma once
// A clock that always says the same time, for tests and replays.
#include "text/clock.hpp"

namespace jhc {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDateTime t) : m_time(t) {}
  LocalDateTime now() const override { return m_time; }
  void set(LocalDateTime t) { m_time = t; }

 private:
  LocalDateTime m_time;
};

}  // namespace jhc
