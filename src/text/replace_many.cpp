#include "text/replace_many.hpp"

#include "text/gbk.hpp"

namespace jhc {
namespace {

std::string ReplaceOne(std::string_view text, std::string_view search, std::string_view replacement,
                       const ReplaceOptions& options) {
  if (search.empty()) return std::string(text);
  const Case mode = options.letterCase;
  const std::size_t from = options.start > 1 ? static_cast<std::size_t>(options.start - 1) : 0;
  if (from > text.size()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  long done = 0;
  std::size_t p = FindGbk(text, search, from, mode);
  while (p != std::string_view::npos && (options.count < 0 || done < options.count)) {
    out.append(text.substr(copied, p - copied));
    out.append(replacement);
    copied = p + search.size();
    ++done;
    // Continue from the boundary after the match: one pass over the text.
    p = FindGbkFromBoundary(text, search, NextBoundary(text, p, copied), mode);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string ReplaceMany(std::string_view text, const std::vector<ReplacePair>& pairs, ReplaceOptions options) {
  std::string result(text);
  for (const auto& [search, replacement] : pairs) result = ReplaceOne(result, search, replacement, options);
  return result;
}

std::string ReplaceMany(std::string_view text, std::initializer_list<ReplacePair> pairs, ReplaceOptions options) {
  return ReplaceMany(text, std::vector<ReplacePair>(pairs), options);
}

}  // namespace jhc
