#pragma once
// Code-page conversion at the edges of the core. Everything inside is GBK.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// UTF-8 bytes to GBK text, ending at the first zero character. Characters GBK
// lacks are carried as decimal character references ("&#8482;",
// text/carried_characters.hpp), so no character is lost.
std::string Utf8ToGbk(std::string_view utf8);

// Whether the code point has a place in GBK (code page 936, whose byte 0x80
// is the euro sign).
bool GbkHolds(char32_t codePoint);

// Big5 bytes to GBK text, traditional characters mapped to simplified ones
// (what GBK lacks carried as references).
std::string Big5ToGbkSimplified(std::string_view big5);

// GBK text to UTF-8 for terminals, file names and the GUI. Bytes that are not
// GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// GBK text to UTF-16LE bytes, without a byte-order mark. Bytes that are not
// GBK become U+FFFD.
std::string GbkToUtf16Le(std::string_view gbk);

// UTF-16LE bytes (no byte-order mark) to UTF-8; a lone surrogate or an odd
// last byte becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view utf16le);

// Lossless decode of GBK into code points for the pattern matcher: a byte that
// is not part of a character that survives the round trip becomes U+DC00+byte
// (as surrogateescape does), so encoding gives back every byte unchanged.
std::wstring DecodeGbkLossless(std::string_view gbk);
// Same, also filling byteOffsets[i] = byte offset of wide character i
// (with one extra entry for the end).
std::wstring DecodeGbkLossless(std::string_view gbk, std::vector<std::size_t>& byteOffsets);
// The inverse; code points GBK lacks are carried as "&#N;".
std::string EncodeGbkLossless(std::wstring_view text);

}  // namespace jhc
