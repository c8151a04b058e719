#pragma once
// Names of the main and sale-property picture files of one item: the MD5 of
// the Unix time in milliseconds, the title and the item id. The clock is read
// anew for every picture; two pictures of one item within the same
// millisecond would get the same name, so the namer counts on to the next
// millisecond instead of repeating one.
#include <string>

#include "text/clock.hpp"

namespace jhc {

class PictureNamer {
 public:
  PictureNamer(std::string title, std::string itemId, const Clock& clock = SystemClock());

  // 32 lower-case hexadecimal characters, distinct for every call.
  std::string next();

  // The millisecond text the last name was made from (tests, logs).
  const std::string& lastMillisecondText() const { return m_lastText; }

 private:
  std::string m_title;
  std::string m_itemId;
  const Clock& m_clock;
  long long m_lastMillis = -1;
  std::string m_lastText;
};

}  // namespace jhc
