#pragma once
// GBK-aware byte-level text operations. Core text is GBK (code page 936) in a
// std::string; positions are 1-based bytes, -1 when not found.
#include <cstddef>
#include <string>
#include <string_view>

#include "text/letter_case.hpp"
#include "text/text_position.hpp"

namespace jhc {

// True when b starts a double-byte character if a valid trail byte follows.
constexpr bool IsGbkLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Length in bytes (1 or 2) of the character that starts at offset i.
inline std::size_t GbkCharLength(std::string_view text, std::size_t i) {
  if (i + 1 < text.size() && IsGbkLead(static_cast<unsigned char>(text[i])) &&
      IsGbkTrail(static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

// Finds needle in text at a character boundary at or after the 0-based offset
// `from`. Ignoring case folds ASCII letters that stand alone as characters,
// never a trail byte. Returns the 0-based offset or npos.
ZeroBasedOffset FindGbk(std::string_view text, std::string_view needle, ZeroBasedOffset from = 0,
                        Case mode = Case::Sensitive);

// Like FindGbk, but `boundary` must already be a character boundary (0, or
// the end of an earlier match or character): the search starts there instead
// of walking from the start of the text, so loops over a text stay linear.
ZeroBasedOffset FindGbkFromBoundary(std::string_view text, std::string_view needle, ZeroBasedOffset boundary,
                                    Case mode = Case::Sensitive);

// The first character boundary at or after `target`, walking from a known
// boundary at or before it.
ZeroBasedOffset NextBoundary(std::string_view text, ZeroBasedOffset boundary, ZeroBasedOffset target);

// The last boundary-aligned occurrence, or npos.
ZeroBasedOffset FindLastGbk(std::string_view text, std::string_view needle, Case mode = Case::Sensitive);

// 1-based position of needle at or after 1-based start, -1 when absent.
OneBasedPosition InStr(std::string_view text, std::string_view needle, OneBasedPosition start = 1,
                       Case mode = Case::Sensitive);

// Removes ASCII spaces and full-width spaces (A1 A1) at both ends; tabs and
// line ends stay.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Protocol texts (header names, schemes, domains) compared with ASCII letters
// folded; no GBK awareness is needed for them.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// ASCII-only upper case, likewise leaving double-byte characters alone.
std::string AsciiUpperGbk(std::string_view text);

// ASCII-only lower case that leaves every byte of a double-byte character alone.
std::string AsciiLowerGbk(std::string_view text);

// Replaces every zero byte by a space: pages read from the marketplace are text.
std::string ZeroBytesToSpaces(std::string_view bytes);

// A scraped text without NUL and the other C0 control bytes; tab, CR and LF
// stay (a description may hold them). C0 bytes are never part of a GBK
// character, so the characters stay whole.
std::string ScrapedText(std::string_view bytes);

// Text up to (not including) the first zero byte.
std::string_view UpToFirstZero(std::string_view bytes);

}  // namespace jhc
