#pragma once
#include <string>
#include <string_view>

namespace jhc {

// Percent-encodes every byte but the unreserved characters of RFC 3986, so a
// value put into an address stays one value (digits pass unchanged).
std::string UrlComponent(std::string_view value);
// The inverse, for reading a query back; "+" stays "+".
std::string UrlComponentDecode(std::string_view value);

}  // namespace jhc
