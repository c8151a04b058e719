#pragma once
// The tray icon's tip: the window title, cut to fit the notification record.
#include <cstddef>
#include <string>
#include <string_view>

namespace jhc {

// The record holds 128 bytes with the closing zero.
inline constexpr std::size_t kTrayTipBytes = 127;

// The first kTrayTipBytes bytes of a GBK title, shortened further so that no
// double-byte character is cut in half.
std::string TrayTip(std::string_view title);

}  // namespace jhc
