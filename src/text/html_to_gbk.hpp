#pragma once
// HTML text from UTF-8 to GBK without losing a character: what GBK cannot
// hold is written as an HTML character reference, which reads back as the
// same character in any HTML reader.
#include <string>
#include <string_view>

namespace jhc {

// UTF-8 HTML to GBK text, ending at the first zero character. "¥" becomes
// "&yen;" (the form the marketplace's own pages use); any other character GBK
// lacks becomes "&#N;" with its decimal code point.
std::string Utf8HtmlToGbk(std::string_view utf8);

}  // namespace jhc
