// The code-page edges over hostile bytes: text for terminals and file names
// is always valid UTF-8, GBK text survives the trip to UTF-8 and back, and
// marker searches land on character boundaries.
#include <cstdint>
#include <string>

#include "support/fuzz_support.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"

using namespace jhc;

namespace {

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Every character of the text is a complete GBK pair or an ASCII byte.
bool WellFormedGbk(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = GbkCharLength(s, i);
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

bool IsBoundary(std::string_view text, std::size_t at) {
  std::size_t i = 0;
  while (i < at) i += GbkCharLength(text, i);
  return i == at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  const std::string& text = parts[0];
  const std::string& needle = parts[1];

  const std::string utf8 = GbkToUtf8(text);
  fuzz::Check(ValidUtf8(utf8), "GbkToUtf8 gave invalid UTF-8", utf8);
  const std::string gbk = Utf8ToGbk(utf8);
  if (WellFormedGbk(text) && text.find('\0') == std::string::npos && text.find('?') == std::string::npos)
    fuzz::Check(gbk == text || utf8.find("\xEF\xBF\xBD") != std::string::npos,
                "GBK changed on its way to UTF-8 and back", text);
  const std::string fromUtf8 = Utf8ToGbk(text);
  fuzz::Check(fromUtf8.find('\0') == std::string::npos, "Utf8ToGbk kept a zero byte");
  fuzz::Check(ValidUtf8(GbkToUtf8(Big5ToGbkSimplified(text))), "Big5 text did not become valid text");

  if (needle.empty() || needle.size() > 64) return 0;
  for (const Case mode : {Case::Sensitive, Case::Ignore}) {
    const std::size_t at = FindGbk(text, needle, 0, mode);
    if (at == std::string::npos) continue;
    fuzz::Check(IsBoundary(text, at), "a match starts inside a character", text);
    if (mode == Case::Sensitive) fuzz::Check(text.compare(at, needle.size(), needle) == 0, "FindGbk points elsewhere");
    const std::size_t last = FindLastGbk(text, needle, mode);
    fuzz::Check(last != std::string::npos && last >= at && IsBoundary(text, last), "FindLastGbk disagrees", text);
  }
  return 0;
}
