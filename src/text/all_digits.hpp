#pragma once
#include <string_view>

namespace jhc {

// True for a non-empty text of ASCII digits only.
constexpr bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace jhc
