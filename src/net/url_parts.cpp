/*
 * Splits an address by cutting pieces off the front: scheme, then authority, then path, with user
 * info, host and port taken from the authority. Nothing is refused here; an unreadable port
 * becomes 0, which UrlParts::valid() turns down.
 */
#include "net/url_parts.hpp"

#include <charconv>

#include "text/gbk.hpp"

namespace jhc {

UrlParts ParseUrl(std::string_view url) {
  UrlParts parts;
  std::string_view rest = url;
  std::size_t schemeEnd = rest.find("://");
  if (schemeEnd != std::string_view::npos && rest.find_first_of("/?#") > schemeEnd) {
    parts.scheme = AsciiLowerGbk(rest.substr(0, schemeEnd));
    rest.remove_prefix(schemeEnd + 3);
  } else {
    parts.scheme = "http";
  }
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  if (authorityEnd == std::string_view::npos) {
    parts.path = "/";
  } else {
    parts.path = std::string(rest.substr(authorityEnd));
    if (parts.path.front() != '/') parts.path.insert(0, "/");
  }
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view hostPart = authority;
  std::string_view portPart;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    hostPart = authority.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    if (close != std::string_view::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      portPart = authority.substr(close + 2);
  } else if (std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    hostPart = authority.substr(0, colon);
    portPart = authority.substr(colon + 1);
  }
  parts.host = AsciiLowerGbk(hostPart);
  if (portPart.empty()) {
    parts.port = parts.scheme == "https" ? 443 : 80;
  } else {
    int port = 0;
    auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), port);
    // The number must fill the whole port text: "80a" gives 0, not 80.
    parts.port = (ec == std::errc() && end == portPart.data() + portPart.size()) ? port : 0;
  }
  return parts;
}

}  // namespace jhc
