#include "text/seller_texts.hpp"

#include <cstdio>

#include "text/gbk.hpp"

namespace jhc {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<long long> ParseHundredths(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  long long whole = 0;
  std::size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) whole = whole * 10 + (text[i++] - '0');
  if (i == 0) return std::nullopt;
  long long fraction = 0;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i]) && decimals < 2) {
      fraction = fraction * 10 + (text[i++] - '0');
      ++decimals;
    }
    if (decimals == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  for (int d = decimals; d < 2; ++d) fraction *= 10;
  return whole * 100 + fraction;
}

std::string FormatHundredths(long long hundredths) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return buffer;
}

std::optional<std::string> NormaliseWindowsFolder(std::string_view folder) {
  std::string text;
  const std::string trimmed = Trim(folder);
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t n = GbkCharLength(trimmed, i);
    if (n == 1 && trimmed[i] == '\\')
      text += '/';
    else
      text.append(trimmed, i, n);
    i += n;
  }
  while (text.size() > 3 && text.back() == '/') text.pop_back();
  const bool drive = text.size() >= 3 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
                     text[1] == ':' && text[2] == '/';
  if (!drive) return std::nullopt;
  if (text.size() == 3) text.pop_back();
  return text;
}

std::string OptionFlagText(bool on) { return on ? kOptionTrue : kOptionFalse; }

}  // namespace jhc
