#include "shell/file_dialog_filter.hpp"

namespace jhc {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::vector<std::string> FileDialogFilters(std::string_view filter) {
  std::vector<std::string> entries;
  const std::vector<std::string_view> parts = Split(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string_view description = parts[i];
    std::string patterns;
    for (std::string_view p : Split(parts[i + 1], ';')) {
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += p;
    }
    if (patterns.empty()) continue;
    const std::string shown = "(" + patterns + ")";
    if (description.size() >= shown.size() && description.substr(description.size() - shown.size()) == shown)
      entries.emplace_back(description);
    else if (description.empty())
      entries.push_back(shown);
    else
      entries.push_back(std::string(description) + " " + shown);
  }
  return entries;
}

std::string DefaultSuffix(std::string_view extension) {
  while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return std::string(extension);
}

}  // namespace jhc
