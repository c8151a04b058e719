/*
 * Rewrites the description cell of gathered rows by pattern and joins the rows into one text. The
 * cleaning steps differ only in pattern and replacement: each hands a function to
 * CleanEachDescription, which writes a cell back only when its text changed. Rows are changed in
 * place, so a later step sees what an earlier one left, and JoinRows takes the rows as they then
 * stand.
 */
#include "collect/package_cleaning.hpp"

#include "text/pattern_matcher.hpp"

namespace jhc {
namespace {

// Every match replaced by the same literal text (no group references).
std::string ReplaceMatches(std::string_view subject, std::string_view pattern, std::string_view replacement) {
  PatternOptions options;
  const std::vector<PatternMatch> matches = MatchAll(subject, pattern, options);
  if (matches.empty()) return std::string(subject);
  std::string out;
  std::size_t from = 0;
  // Relies on matches that ascend and do not overlap. For "abXXcd" with a match at 2 of length 2,
  // "ab" and the replacement are appended, from becomes 4, and the tail adds "cd".
  for (const PatternMatch& m : matches) {
    out.append(subject.substr(from, m.offset - from));
    out.append(replacement);
    from = m.offset + m.length;
  }
  out.append(subject.substr(from));
  return out;
}

template <class Clean>
void CleanEachDescription(std::vector<GatheredRow>& rows, Clean clean) {
  for (GatheredRow& row : rows) {
    if (row.descriptionOffset == std::string::npos) continue;
    const std::string_view description = RowDescription(row);
    std::string cleaned = clean(description);
    if (cleaned != description) ReplaceRowDescription(row, cleaned);
  }
}

}  // namespace

void RemovePromotionTables(std::vector<GatheredRow>& rows) {
  CleanEachDescription(rows, [](std::string_view d) { return ReplaceMatches(d, "<TABLE[\\s>][\\s\\S]*</TABLE>", ""); });
}

void RemoveLinks(std::vector<GatheredRow>& rows) {
  CleanEachDescription(rows, [](std::string_view d) { return ReplaceMatches(d, "<a(.+?)>|</a>", ""); });
}

void ReplaceLinks(std::vector<GatheredRow>& rows, std::string_view link) {
  // The quotes are doubled as in the pattern, so the replaced text still has the form the pattern
  // looks for.
  const std::string replacement = "href=\"\"" + std::string(link) + "\"\"";
  CleanEachDescription(rows,
                       [&](std::string_view d) { return ReplaceMatches(d, "href=\"\"([\\s\\S]*?)\"\"", replacement); });
}

std::string JoinRows(const std::vector<GatheredRow>& rows) {
  std::size_t size = 0;
  for (const GatheredRow& row : rows) size += row.text.size();
  std::string out;
  out.reserve(size);
  for (const GatheredRow& row : rows) out += row.text;
  return out;
}

}  // namespace jhc
