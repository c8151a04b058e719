#pragma once
// The seller's own text files (options.ini, title-rules.txt) come from
// Windows editors in GBK and from Linux editors in UTF-8, with or without a
// byte-order mark. Which one a file is, and its text as GBK.
#include <string>
#include <string_view>

namespace jhc {

enum class TextFileEncoding {
  Gbk,      // ASCII only, or valid GBK that is not valid UTF-8 with non-ASCII bytes
  Utf8,     // a UTF-8 byte-order mark, or valid UTF-8 holding non-ASCII bytes and no zero byte
  Neither,  // neither valid GBK nor valid UTF-8
};

// A UTF-8 file wins where the bytes are valid both ways: GBK text of any
// length is hardly ever valid UTF-8, the other way round it often is.
TextFileEncoding DetectTextFileEncoding(std::string_view bytes);

// Every byte of a structurally valid GBK text: ASCII, 0x80 (the euro sign of
// code page 936), or a lead byte 0x81-0xFE followed by a trail byte.
bool IsValidGbk(std::string_view bytes);
// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The file's text as GBK: UTF-8 converted (its byte-order mark dropped,
// characters GBK lacks as "?"), anything else as it is.
std::string TextFileToGbk(std::string_view bytes);

}  // namespace jhc
