#include "text/text_between.hpp"

#include "text/gbk.hpp"
#include "text/replace_many.hpp"

namespace jhc {

std::string ExpandQuotePlaceholder(std::string_view marker) { return ReplaceMany(marker, {{kQuotePlaceholder, "\""}}); }

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right, Case mode) {
  const std::string l = ExpandQuotePlaceholder(left);
  const std::string r = ExpandQuotePlaceholder(right);
  std::size_t p = FindGbk(text, l, 0, mode);
  if (p == std::string_view::npos) return {};
  std::string_view rest = text.substr(p + l.size());
  std::size_t q = FindGbk(rest, r, 0, mode);
  if (q == std::string_view::npos) return {};
  return std::string(rest.substr(0, q));
}

bool HasTextBetween(std::string_view text, std::string_view left, std::string_view right, Case mode) {
  const std::string l = ExpandQuotePlaceholder(left);
  const std::size_t p = FindGbk(text, l, 0, mode);
  return p != std::string_view::npos &&
         FindGbk(text.substr(p + l.size()), ExpandQuotePlaceholder(right), 0, mode) != std::string_view::npos;
}

std::string TextBetweenFrom(std::string_view text, std::string_view left, std::string_view right,
                            OneBasedPosition start, Case mode) {
  const std::string l = ExpandQuotePlaceholder(left);
  const std::string r = ExpandQuotePlaceholder(right);
  long p = InStr(text, l, start, mode);
  if (p < 0) return {};
  const long valueStart = p + static_cast<long>(l.size());
  long q = InStr(text, r, valueStart, mode);
  if (q < 0) return {};
  return std::string(text.substr(static_cast<std::size_t>(valueStart - 1), static_cast<std::size_t>(q - valueStart)));
}

std::string TextAround(std::string_view text, std::string_view left, std::string_view right) {
  if (left.empty() && right.empty()) return {};
  if (left.empty()) {
    std::size_t q = FindGbk(text, right);
    return q == std::string_view::npos ? std::string() : std::string(text.substr(0, q));
  }
  std::size_t p = FindGbk(text, left);
  if (p == std::string_view::npos) return {};
  std::string_view rest = text.substr(p + left.size());
  if (right.empty()) return std::string(rest);
  std::size_t q = FindGbk(rest, right);
  return q == std::string_view::npos ? std::string() : std::string(rest.substr(0, q));
}

std::string TextAfterLast(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {};
  std::size_t p = FindLastGbk(text, separator);
  if (p == std::string_view::npos) return {};
  return std::string(text.substr(p + separator.size()));
}

}  // namespace jhc
