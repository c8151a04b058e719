#include "collect/mobile_description_pages.hpp"

#include <cstdint>

#include "text/codepage.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

void SkipBlanks(std::string_view text, std::size_t& i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hexadecimal digits at text[i], or -1.
long Hex4(std::string_view text, std::size_t i) {
  if (i + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const int d = HexDigit(text[k]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

void AppendCodePoint(std::string& out, char32_t c) {
  // A control character is no text of a page (tab and line ends are).
  if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return;
  std::string utf8;
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (c >> 18));
    utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  out += Utf8ToGbk(utf8);
}

// A JSON string starting at its opening quote text[i]; i ends after the
// closing quote. Nothing when the string does not close.
std::optional<std::string> JsonString(std::string_view text, std::size_t& i) {
  std::string out;
  ++i;
  while (i < text.size()) {
    const std::size_t n = GbkCharLength(text, i);
    // A trail byte may be "\" (0x5C); only a single byte is an escape.
    if (n == 2) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const char c = text[i];
    if (c == '"') {
      ++i;
      return out;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const char e = text[i + 1];
    i += 2;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
      case 'f':
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        long unit = Hex4(text, i);
        if (unit < 0) return std::nullopt;
        i += 4;
        auto code = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u') {
          const long low = Hex4(text, i + 2);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            i += 6;
          }
        }
        // A lone surrogate names no character.
        if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
        AppendCodePoint(out, code);
        break;
      }
      default:
        // Not an escape of JSON: the character as written.
        out += e;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MobileDescriptionPages(std::string_view answer) {
  const std::size_t key = FindGbk(answer, "\"pages\"");
  if (key == std::string_view::npos) return std::nullopt;
  std::size_t i = key + 7;
  SkipBlanks(answer, i);
  if (i >= answer.size() || answer[i] != ':') return std::nullopt;
  ++i;
  SkipBlanks(answer, i);
  if (i >= answer.size() || answer[i] != '[') return std::nullopt;
  ++i;
  std::string pages;
  SkipBlanks(answer, i);
  if (i < answer.size() && answer[i] == ']') return pages;
  while (i < answer.size()) {
    SkipBlanks(answer, i);
    if (i >= answer.size() || answer[i] != '"') return std::nullopt;
    std::optional<std::string> page = JsonString(answer, i);
    if (!page) return std::nullopt;
    pages += *page;
    SkipBlanks(answer, i);
    if (i < answer.size() && answer[i] == ']') return pages;
    if (i >= answer.size() || answer[i] != ',') return std::nullopt;
    ++i;
  }
  return std::nullopt;
}

}  // namespace jhc
