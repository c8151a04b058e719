#pragma once
// The local clock and the texts made from it. Results that depend on the time
// take a Clock so tests can fix it.
#include <string>

namespace jhc {

struct LocalDateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
};

// The machine's local clock.
const Clock& SystemClock();

// Seconds (or milliseconds) since 1970-01-01 08:00:00, the local clock read as
// China Standard Time whatever the machine's zone.
std::string UnixTimestampText(bool seconds = false, const Clock& clock = SystemClock());

// "2026年12月31日4时5分9秒", shortened as the seconds, minutes and hours are zero.
std::string LogTimestamp(const LocalDateTime& t);
std::string LogTimestamp(const Clock& clock = SystemClock());

// year-MM-DD, for example 2015-08-03.
std::string DateText(int year, int month, int day);

}  // namespace jhc
