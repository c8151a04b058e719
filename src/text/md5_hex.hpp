#pragma once
#include <string>
#include <string_view>

namespace jhc {

// MD5 (RFC 1321) of the bytes as 32 lower-case hex digits; the short form is
// digits 9 to 24 of the long one.
std::string Md5Hex(std::string_view bytes, bool shortForm = false);

}  // namespace jhc
