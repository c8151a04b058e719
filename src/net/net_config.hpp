#pragma once
// Process-wide settings of the web layer, taken from the start-up
// configuration ([Network]) before the first request.
#include <cstddef>
#include <string>

namespace jhc {

inline constexpr std::size_t kMebibyte = 1024 * 1024;

// The largest answer each kind of read takes; a longer one fails that
// request as a transfer error does.
struct AnswerCaps {
  std::size_t pageBytes = 16 * kMebibyte;     // page fetches (item pages, listings, stock)
  std::size_t pictureBytes = 32 * kMebibyte;  // pictures (downloads and HTTP-object fetches)
  std::size_t serviceBytes = 16 * kMebibyte;  // service answers (item data, detail, descriptions, categories)
};

struct NetConfig {
  // A PEM bundle of extra trusted certificate authorities, added to the
  // system's; empty for none. Certificate checks are never switched off.
  std::string caFile;
  AnswerCaps caps;
};

// Replaces the configuration; requests started afterwards use it.
void SetNetConfig(NetConfig config);
NetConfig CurrentNetConfig();
// Shorthand for the one setting most callers have.
void SetCaFile(std::string path);

}  // namespace jhc
