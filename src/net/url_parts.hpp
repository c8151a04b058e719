#pragma once
// A plain split of an absolute address into the parts the cookie rules and the
// request-object fetch need. Not a validator: it takes what is there.
#include <string>
#include <string_view>

namespace jhc {

struct UrlParts {
  std::string scheme;  // lower case, "http" when none was written
  std::string host;    // lower case, without port or brackets
  int port = 0;        // the written port, or the scheme's default
  std::string path;    // path and query from the first "/" on; "/" when none
  bool valid() const { return !host.empty() && port > 0 && port < 65536; }
};

UrlParts ParseUrl(std::string_view url);

}  // namespace jhc
