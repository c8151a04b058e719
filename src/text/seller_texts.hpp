#pragma once
// The forms a seller's options take: money with at most two decimals, a
// Windows folder and the yes and no of options.ini. The settings check them,
// the run and the package use them, so all three read them the same way.
#include <optional>
#include <string>
#include <string_view>

namespace jhc {

// "12", "12.5", "12.50" as hundredths (fen, or hundredths of a percent);
// nothing for a sign, an exponent, a lone "." or more than two decimals.
std::optional<long long> ParseHundredths(std::string_view text);

// Hundredths as "12.50".
std::string FormatHundredths(long long hundredths);

// A Windows folder as typed ("D:\\淘宝助理数据包\\", "d:/x/") normalised to
// "D:/淘宝助理数据包" (forward slashes, no trailing one), or nothing when it
// is not an absolute drive path. GBK; a trail byte 0x5C stays in its character.
std::optional<std::string> NormaliseWindowsFolder(std::string_view folder);

// The yes and no of an options.ini flag (GBK).
inline constexpr const char* kOptionTrue = "真";
inline constexpr const char* kOptionFalse = "假";
// A flag as options.ini holds it.
std::string OptionFlagText(bool on);

}  // namespace jhc
