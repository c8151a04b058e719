#include "text/html_references.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "text/codepage.hpp"
#include "text/gbk.hpp"
#include "text/html_to_gbk.hpp"

namespace jhc {
namespace {

struct NamedReference {
  std::string_view name;  // without "&", with its ";" where the name has one
  char32_t first;
  char32_t second;  // 0 for a reference to one character
};

constexpr NamedReference kNamedReferences[] = {
#include "text/html_entity_table.inc"
};
constexpr std::size_t kLongestName = 32;

// What 0x80 to 0x9F stand for in a numeric reference (0 where the code point stays).
constexpr std::array<char32_t, 32> kWindows1252 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The characters as GBK, with what GBK lacks written as a reference.
std::string GbkOf(char32_t first, char32_t second) {
  std::string utf8;
  AppendUtf8(utf8, first);
  if (second != 0) AppendUtf8(utf8, second);
  return Utf8HtmlToGbk(utf8);
}

const NamedReference* FindName(std::string_view name) {
  const auto* end = std::end(kNamedReferences);
  const auto* it = std::lower_bound(std::begin(kNamedReferences), end, name,
                                    [](const NamedReference& r, std::string_view n) { return r.name < n; });
  return it != end && it->name == name ? it : nullptr;
}

struct Decoded {
  std::size_t length = 0;  // bytes of the reference, "&" included; 0 when there is none
  char32_t first = 0;
  char32_t second = 0;  // 0 for a reference to one character
};

// A numeric reference at text[at] ("&#"), its ";" optional.
Decoded Numeric(std::string_view text, std::size_t at) {
  std::size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits = i;
  std::uint32_t value = 0;
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    const int d = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    if (value > 0x10FFFF) {
      tooLarge = true;
      value = 0x110000;  // stays above the range however many digits follow
    }
  }
  if (i == digits) return {};
  if (i < text.size() && text[i] == ';') ++i;
  char32_t c = value;
  if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
    c = 0xFFFD;
  } else if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0) {
    c = kWindows1252[value - 0x80];
  }
  return {i - at, c, 0};
}

// A named reference at text[at]: the longest name of the table that the
// letters and digits after "&" start with (with its ";" when it has one).
Decoded Named(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && end - at - 1 < kLongestName && IsAsciiAlnum(text[end])) ++end;
  if (end < text.size() && text[end] == ';') {
    if (const NamedReference* r = FindName(text.substr(at + 1, end - at))) return {end + 1 - at, r->first, r->second};
  }
  for (std::size_t n = end - at - 1; n >= 2; --n)
    if (const NamedReference* r = FindName(text.substr(at + 1, n))) return {n + 1, r->first, r->second};
  return {};
}

// Walks a GBK text: each run of text without a reference goes to plain,
// each reference to reference.
template <typename Plain, typename Reference>
void WalkReferences(std::string_view gbk, Plain plain, Reference reference) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    if (gbk[i] == '&' && i + 1 < gbk.size()) {
      const Decoded d = gbk[i + 1] == '#' ? Numeric(gbk, i) : Named(gbk, i);
      if (d.length > 0) {
        if (i > run) plain(gbk.substr(run, i - run));
        reference(d);
        i += d.length;
        run = i;
        continue;
      }
    }
    i += GbkCharLength(gbk, i);
  }
  if (gbk.size() > run) plain(gbk.substr(run));
}

}  // namespace

std::string DecodeHtmlReferences(std::string_view gbk) {
  if (gbk.find('&') == std::string_view::npos) return std::string(gbk);
  std::string out;
  out.reserve(gbk.size());
  WalkReferences(
      gbk, [&](std::string_view text) { out += text; }, [&](const Decoded& d) { out += GbkOf(d.first, d.second); });
  return out;
}

std::string DecodeHtmlReferencesToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  WalkReferences(
      gbk, [&](std::string_view text) { out += GbkToUtf8(text); },
      [&](const Decoded& d) {
        AppendUtf8(out, d.first);
        if (d.second != 0) AppendUtf8(out, d.second);
      });
  return out;
}

}  // namespace jhc
