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
  for (const PatternMatch& m : matches) {
    out.append(subject.substr(from, m.offset - from));
    out.append(replacement);
    from = m.offset + m.length;
  }
  out.append(subject.substr(from));
  return out;
}

}  // namespace

void RemovePromotionTables(std::vector<GatheredRow>& rows) {
  for (GatheredRow& row : rows) {
    if (row.descriptionOffset == std::string::npos) continue;
    const std::string description = row.text.substr(row.descriptionOffset, row.descriptionLength);
    const std::string cleaned = ReplaceMatches(description, "<TABLE[\\s>][\\s\\S]*</TABLE>", "");
    row.text.replace(row.descriptionOffset, row.descriptionLength, cleaned);
    row.descriptionLength = cleaned.size();
  }
}

std::string RemoveLinks(std::string_view rows) { return ReplaceMatches(rows, "<a(.+?)>|</a>", ""); }

std::string ReplaceLinks(std::string_view rows, std::string_view link) {
  return ReplaceMatches(rows, "href=\"\"([\\s\\S]*?)\"\"", "href=\"\"" + std::string(link) + "\"\"");
}

}  // namespace jhc
