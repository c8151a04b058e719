#pragma once
// How the page fetch turns a body into GBK text.
#include <string>
#include <string_view>

namespace jhc {

enum class CodePageConversion {
  None,                 // the bytes as received, zero bytes included
  Utf8ToGbk,            // UTF-8 text (up to its first zero byte) as GBK
  Big5ToSimplifiedGbk,  // Big5 text (up to its first zero byte) as GBK, traditional characters simplified
};

// Taken by value: without a conversion the body is handed back as it is.
std::string ConvertBody(std::string body, CodePageConversion conversion);

}  // namespace jhc
