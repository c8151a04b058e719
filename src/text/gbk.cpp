#include "text/gbk.hpp"

#include <algorithm>
#include <cstring>

namespace jhc {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares needle against text at a boundary p, character by character, so
// that only single-byte ASCII characters are folded.
bool MatchesAt(std::string_view text, std::size_t p, std::string_view needle, Case mode) {
  if (text.size() - p < needle.size()) return false;
  if (mode == Case::Sensitive) return std::memcmp(text.data() + p, needle.data(), needle.size()) == 0;
  std::size_t i = 0;
  while (i < needle.size()) {
    std::size_t n = GbkCharLength(needle, i);
    if (n == 1) {
      if (FoldAscii(needle[i]) != FoldAscii(text[p + i])) return false;
    } else if (text[p + i] != needle[i] || text[p + i + 1] != needle[i + 1]) {
      return false;
    }
    i += n;
  }
  // A match must not end inside a double-byte character of the text.
  return true;
}

}  // namespace

std::size_t NextBoundary(std::string_view text, std::size_t boundary, std::size_t target) {
  std::size_t p = boundary;
  // A byte below 0x40 is neither a lead nor a trail byte, so it is a
  // character of its own: the walk starts at the last one before the target
  // instead of at the boundary given.
  for (std::size_t q = std::min(target, text.size()); q > p; --q)
    if (static_cast<unsigned char>(text[q - 1]) < 0x40) {
      p = q - 1;
      break;
    }
  while (p < target && p < text.size()) p += GbkCharLength(text, p);
  return p < target ? target : p;
}

std::size_t FindGbkFromBoundary(std::string_view text, std::string_view needle, std::size_t boundary, Case mode) {
  if (boundary > text.size()) return std::string_view::npos;
  if (needle.empty()) return boundary;
  if (needle.size() > text.size()) return std::string_view::npos;
  std::size_t p = boundary;
  if (mode == Case::Sensitive) {
    // Fast candidate search, then walk the boundaries up to the candidate.
    std::size_t candidate = text.find(needle, p);
    while (candidate != std::string_view::npos) {
      while (p < candidate) p += GbkCharLength(text, p);
      if (p == candidate) return p;
      candidate = text.find(needle, p);
    }
    return std::string_view::npos;
  }
  const char first = FoldAscii(needle[0]);
  const bool firstIsAscii = GbkCharLength(needle, 0) == 1;
  const std::size_t last = text.size() - needle.size();
  while (p <= last) {
    const char c = text[p];
    if ((firstIsAscii ? FoldAscii(c) == first : c == needle[0]) && MatchesAt(text, p, needle, mode)) return p;
    p += GbkCharLength(text, p);
  }
  return std::string_view::npos;
}

std::size_t FindGbk(std::string_view text, std::string_view needle, std::size_t from, Case mode) {
  if (from > text.size()) return std::string_view::npos;
  return FindGbkFromBoundary(text, needle, NextBoundary(text, 0, from), mode);
}

std::size_t FindLastGbk(std::string_view text, std::string_view needle, Case mode) {
  std::size_t found = std::string_view::npos;
  std::size_t p = FindGbkFromBoundary(text, needle, 0, mode);
  while (p != std::string_view::npos && p < text.size()) {
    found = p;
    p = FindGbkFromBoundary(text, needle, p + GbkCharLength(text, p), mode);
  }
  return found;
}

long InStr(std::string_view text, std::string_view needle, long start, Case mode) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start - 1) > text.size()) return -1;
  std::size_t p = FindGbk(text, needle, static_cast<std::size_t>(start - 1), mode);
  return p == std::string_view::npos ? -1 : static_cast<long>(p) + 1;
}

namespace {
bool IsFullWidthSpaceAt(std::string_view t, std::size_t i) {
  return i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xA1 && static_cast<unsigned char>(t[i + 1]) == 0xA1;
}
}  // namespace

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ')
      ++i;
    else if (IsFullWidthSpaceAt(text, i))
      i += 2;
    else
      break;
  }
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  // Walk the characters forward so a trailing A1 A1 is only taken for a space
  // when it really is one character.
  std::size_t keep = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = GbkCharLength(text, i);
    bool space = (n == 1 && text[i] == ' ') || (n == 2 && IsFullWidthSpaceAt(text, i));
    i += n;
    if (!space) keep = i;
  }
  return std::string(text.substr(0, keep));
}

std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string AsciiUpperGbk(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = GbkCharLength(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

std::string AsciiLowerGbk(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = GbkCharLength(out, i);
    if (n == 1) out[i] = FoldAscii(out[i]);
    i += n;
  }
  return out;
}

std::string ZeroBytesToSpaces(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

std::string ScrapedText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && c != '\t' && c != '\r' && c != '\n') continue;
    out += c;
  }
  return out;
}

std::string_view UpToFirstZero(std::string_view bytes) {
  std::size_t z = bytes.find('\0');
  return z == std::string_view::npos ? bytes : bytes.substr(0, z);
}

}  // namespace jhc
