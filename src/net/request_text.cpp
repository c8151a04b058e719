#include "net/request_text.hpp"

#include "text/gbk.hpp"

namespace jhc {

bool ContainsNoCase(std::string_view text, std::string_view name) {
  return FindGbk(text, name, 0, Case::Ignore) != std::string_view::npos;
}

std::string RemoveAllNoCase(std::string_view text, std::string_view marker) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    std::size_t at = FindGbk(text, marker, from, Case::Ignore);
    if (at == std::string_view::npos || marker.empty()) break;
    out.append(text.substr(from, at - from));
    from = at + marker.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string RemoveAll(std::string_view text, std::string_view needle) {
  std::string out;
  std::size_t from = 0;
  while (!needle.empty()) {
    std::size_t at = text.find(needle, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    from = at + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

int LeadingPortNumber(std::string_view text) {
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 0x7fffffff) return 0;
  }
  return static_cast<int>(n);
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace jhc
