#include "text/carried_characters.hpp"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "text/codepage.hpp"
#include "text/gbk.hpp"

namespace jhc {

CarriedCharacter CarriedAt(std::string_view gbk, std::size_t at) {
  if (at >= gbk.size() || gbk[at] != '&') return {};
  const std::string_view rest = gbk.substr(at);
  if (rest.starts_with("&yen;")) return {5, 0xA5};
  if (!rest.starts_with("&#")) return {};
  std::uint32_t value = 0;
  std::size_t i = 2;
  // Seven digits reach past the last code point; more is no reference.
  for (; i < rest.size() && i < 2 + 8 && rest[i] >= '0' && rest[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint32_t>(rest[i] - '0');
  if (i == 2 || i >= rest.size() || rest[i] != ';') return {};
  const auto c = static_cast<char32_t>(value);
  // Controls, surrogates and non-characters past the range are not carried text.
  if (value < 0xA0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || GbkHolds(c)) return {};
  return {i + 1, c};
}

std::size_t FindSeparatorOutsideCarried(std::string_view gbk, char separator, std::size_t from) {
  for (std::size_t i = from; i < gbk.size();) {
    if (const CarriedCharacter c = CarriedAt(gbk, i); c.length > 0) {
      i += c.length;
      continue;
    }
    const std::size_t n = GbkCharLength(gbk, i);
    if (n == 1 && gbk[i] == separator) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::vector<char32_t> CarriedCharacters(std::string_view gbk) {
  std::vector<char32_t> found;
  for (std::size_t i = 0; i < gbk.size();) {
    if (const CarriedCharacter c = CarriedAt(gbk, i); c.length > 0) {
      if (std::find(found.begin(), found.end(), c.codePoint) == found.end()) found.push_back(c.codePoint);
      i += c.length;
      continue;
    }
    i += GbkCharLength(gbk, i);
  }
  return found;
}

std::string WithoutCarriedCharacters(std::string_view gbk) {
  if (gbk.find('&') == std::string_view::npos) return std::string(gbk);
  std::string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size();) {
    if (const CarriedCharacter c = CarriedAt(gbk, i); c.length > 0) {
      i += c.length;
      continue;
    }
    const std::size_t n = GbkCharLength(gbk, i);
    out.append(gbk.substr(i, n));
    i += n;
  }
  return out;
}

std::string CodePointNames(const std::vector<char32_t>& codePoints) {
  std::string out;
  for (const char32_t c : codePoints) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

std::string GbkToUtf16LeResolved(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 2);
  const auto appendUnits = [&out](const icu::UnicodeString& text) {
    for (int32_t k = 0; k < text.length(); ++k) {
      const char16_t unit = text.charAt(k);
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
  };
  std::size_t plain = 0;
  const auto flush = [&](std::size_t end) {
    if (end > plain) out += GbkToUtf16Le(gbk.substr(plain, end - plain));
  };
  for (std::size_t i = 0; i < gbk.size();) {
    if (const CarriedCharacter c = CarriedAt(gbk, i); c.length > 0) {
      flush(i);
      appendUnits(icu::UnicodeString(static_cast<UChar32>(c.codePoint)));
      i += c.length;
      plain = i;
      continue;
    }
    i += GbkCharLength(gbk, i);
  }
  flush(gbk.size());
  return out;
}

std::size_t GbkTitleBytes(std::string_view gbk) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    if (const CarriedCharacter c = CarriedAt(gbk, i); c.length > 0) {
      bytes += 2;
      i += c.length;
      continue;
    }
    const std::size_t n = GbkCharLength(gbk, i);
    bytes += n;
    i += n;
  }
  return bytes;
}

std::string CutGbkTitle(std::string_view gbk, std::size_t limit) {
  std::size_t bytes = 0;
  std::size_t i = 0;
  while (i < gbk.size()) {
    const CarriedCharacter c = CarriedAt(gbk, i);
    const std::size_t length = c.length > 0 ? c.length : GbkCharLength(gbk, i);
    const std::size_t weight = c.length > 0 ? 2 : length;
    if (bytes + weight > limit) break;
    bytes += weight;
    i += length;
  }
  return std::string(gbk.substr(0, i));
}

}  // namespace jhc
