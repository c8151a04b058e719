#pragma once
// HTML character references in GBK text read back as the characters they
// name, as a browser reads a page's text.
#include <string>
#include <string_view>

namespace jhc {

// Every named reference ("&lt;", "&middot;", the legacy forms without ";"
// such as "&amp") and numeric one ("&#20013;", "&#x4E2D;") of a GBK text
// replaced by its characters, by the HTML rules for text: the longest known
// name wins, a numeric reference out of range or to a surrogate gives U+FFFD,
// 0x80 to 0x9F are read as Windows-1252. A character GBK lacks stays a
// reference as Utf8HtmlToGbk writes it ("&yen;", "&#N;"), so decoding the
// result again changes nothing of it. Anything else, also bytes that are not
// valid GBK, stays as it is.
std::string DecodeHtmlReferences(std::string_view gbk);

// The same text as UTF-8 with every reference read, those to characters
// GBK lacks too ("&#8482;" gives "™"): for showing a text, never for
// storing it back as GBK.
std::string DecodeHtmlReferencesToUtf8(std::string_view gbk);

}  // namespace jhc
