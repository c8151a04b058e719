#include "shell/file_dialog_filter.hpp"

#include "text/split_at.hpp"

namespace jhc {

namespace {

// "*" and "?" over ASCII letters in either case; the names are GBK, whose
// second bytes never fall on "*", "?" or ".".
bool PatternMatches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> FileDialogFilters(std::string_view filter) {
  std::vector<std::string> entries;
  const std::vector<std::string_view> parts = SplitAt(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string_view description = parts[i];
    std::string patterns;
    for (std::string_view p : SplitAt(parts[i + 1], ';')) {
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

std::string FileTypeText(std::string_view filter, FileEntryKind kind, std::string_view fileName,
                         std::string_view knownType) {
  if (kind == FileEntryKind::Folder) return "文件夹";
  const std::vector<std::string_view> parts = SplitAt(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string_view description = parts[i];
    // "宝贝列表文件(*.txt)": the patterns in parentheses are not the type's name.
    if (const std::size_t open = description.rfind('(');
        open != std::string_view::npos && open > 0 && description.back() == ')')
      description = description.substr(0, open);
    while (!description.empty() && description.back() == ' ') description.remove_suffix(1);
    if (description.empty()) continue;
    for (std::string_view pattern : SplitAt(parts[i + 1], ';'))
      if (!pattern.empty() && PatternMatches(pattern, fileName)) return std::string(description);
  }
  if (!knownType.empty()) return std::string(knownType);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == fileName.size()) return "文件";
  std::string suffix(fileName.substr(dot + 1));
  for (char& c : suffix)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return suffix + " 文件";
}

}  // namespace jhc
