#include "text/clock.hpp"

#include <chrono>
#include <ctime>

namespace jhc {
namespace {

class LocalSystemClock final : public Clock {
 public:
  LocalDateTime now() const override {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&secs, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
  }
};

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

const Clock& SystemClock() {
  static const LocalSystemClock clock;
  return clock;
}

std::string UnixTimestampText(bool seconds, const Clock& clock) {
  const LocalDateTime t = clock.now();
  const long long s =
      DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second - 8 * 3600LL;
  return std::to_string(seconds ? s : s * 1000 + t.millisecond);
}

std::string LogTimestamp(const LocalDateTime& t) {
  std::string out = std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
  if (t.second != 0)
    out += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" + std::to_string(t.second) + "秒";
  else if (t.minute != 0)
    out += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分";
  else if (t.hour != 0)
    out += std::to_string(t.hour) + "时";
  return out;
}

std::string LogTimestamp(const Clock& clock) { return LogTimestamp(clock.now()); }

std::string DateText(int year, int month, int day) {
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::to_string(year) + "-" + two(month) + "-" + two(day);
}

}  // namespace jhc
