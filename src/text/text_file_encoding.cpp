#include "text/text_file_encoding.hpp"

#include <algorithm>

#include "text/codepage.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

bool IsValidGbk(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b <= 0x80) continue;
    if (!IsGbkLead(b) || i + 1 >= bytes.size() || !IsGbkTrail(static_cast<unsigned char>(bytes[i + 1]))) return false;
    ++i;
  }
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (!Continuation(next)) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

TextFileEncoding DetectTextFileEncoding(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return TextFileEncoding::Utf8;
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return TextFileEncoding::Gbk;
  // A zero byte is no text a UTF-8 editor writes; the file is taken as it is.
  if (bytes.find('\0') == std::string_view::npos && IsValidUtf8(bytes)) return TextFileEncoding::Utf8;
  return IsValidGbk(bytes) ? TextFileEncoding::Gbk : TextFileEncoding::Neither;
}

std::string TextFileToGbk(std::string_view bytes) {
  if (DetectTextFileEncoding(bytes) != TextFileEncoding::Utf8) return std::string(bytes);
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  // Utf8ToGbk ends at a zero byte; the text after one is kept too.
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t zero = bytes.find('\0', start);
    out += Utf8ToGbk(bytes.substr(start, zero == std::string_view::npos ? std::string_view::npos : zero - start));
    if (zero == std::string_view::npos) return out;
    out += '\0';
    start = zero + 1;
  }
}

}  // namespace jhc
