#pragma once
// The largest answer or file each kind of read takes. A read over its limit
// fails as a transfer error or an unreadable file does, so no answer and no
// file can grow the process without bound. Process-wide, set once from the
// start-up configuration ([Network]) before the first read.
#include <cstddef>

namespace jhc {

inline constexpr std::size_t kMebibyte = std::size_t{1024} * 1024;

struct ReadLimits {
  std::size_t pageBytes = 16 * kMebibyte;        // page fetches: item pages, listings, stock
  std::size_t pictureBytes = 32 * kMebibyte;     // pictures: downloads and HTTP-object fetches
  std::size_t serviceBytes = 16 * kMebibyte;     // service answers: item data, detail, descriptions, categories
  std::size_t listFileBytes = 64 * kMebibyte;    // imported item lists
  std::size_t optionsFileBytes = 4 * kMebibyte;  // options.ini
};

// The start-up configuration and the credentials file are read before any
// setting exists: their limit is fixed.
inline constexpr std::size_t kStartupFileMaxBytes = 1 * kMebibyte;

void SetReadLimits(const ReadLimits& limits);
ReadLimits CurrentReadLimits();

}  // namespace jhc
