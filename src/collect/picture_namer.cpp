/*
 * Makes picture file names by hashing a strictly rising millisecond count with the title and item
 * id.
 */
#include "collect/picture_namer.hpp"

#include "text/md5_hex.hpp"

namespace jhc {

PictureNamer::PictureNamer(std::string title, std::string itemId, const Clock& clock)
    : m_title(std::move(title)), m_itemId(std::move(itemId)), m_clock(clock) {}

std::string PictureNamer::next() {
  long long millis = std::stoll(UnixTimestampText(false, m_clock));
  // Also covers a clock set back: after 1000, a reading of 990 gives 1001.
  if (millis <= m_lastMillis) millis = m_lastMillis + 1;
  m_lastMillis = millis;
  m_lastText = std::to_string(millis);
  return Md5Hex(m_lastText + m_title + m_itemId);
}

}  // namespace jhc
