#pragma once
// Small text rules the request engines share.
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// True when name occurs anywhere in text, ASCII letters compared without case.
bool ContainsNoCase(std::string_view text, std::string_view name);
// Removes every occurrence of marker, letters compared without case.
std::string RemoveAllNoCase(std::string_view text, std::string_view marker);
// Removes every occurrence of needle, exact case.
std::string RemoveAll(std::string_view text, std::string_view needle);
// Calls f with every CR LF separated line of a raw response header block.
template <typename F>
void ForEachHeaderLine(std::string_view block, F&& f) {
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find("\r\n", start);
    if (end == std::string_view::npos) end = block.size();
    f(std::string(block.substr(start, end - start)));
    start = end + 2;
  }
}

// The port number at the start of text (digits only), 0 when there is none
// or it is too large.
int LeadingPortNumber(std::string_view text);
// Text without any ASCII space.
std::string WithoutSpaces(std::string_view text);

// Header text as the platform took it: lines split at line breaks, blank
// lines and lines without a name dropped.
std::vector<std::string> SplitHeaderLines(std::string_view text);
// Whether one of the lines is the named header (name compared without case).
bool HasHeader(const std::vector<std::string>& lines, std::string_view name);
// Escapes the bytes a request line cannot carry raw.
std::string EscapeRequestTarget(std::string_view path);

}  // namespace jhc
