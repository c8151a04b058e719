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

std::vector<std::string> SplitHeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const auto& l : lines) {
    if (l.size() > name.size() && StartsWithNoCase(l, name) && l[name.size()] == ':') return true;
  }
  return false;
}

std::string EscapeRequestTarget(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
        c == '|' || c == '}') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace jhc
