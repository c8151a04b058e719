#pragma once
// The seller's title rules: a file "title-rules.txt" in the data folder, one
// rule a line, applied to every title in order. "old=>new" replaces every
// occurrence of old, a line without "=>" removes that word; empty lines and
// lines starting with "#" are skipped. Texts are GBK. Whether a title over
// the marketplace's limit is cut is the seller's option (seller_rules.hpp).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace jhc {

inline constexpr const char* kTitleRulesFileName = "title-rules.txt";
// The marketplace takes at most 60 bytes of GBK for a title.
inline constexpr std::size_t kTitleLimitBytes = 60;

struct TitleRule {
  std::string from;
  std::string to;  // empty: remove

  bool operator==(const TitleRule&) const = default;
};

struct TitleRules {
  std::vector<TitleRule> rules;
  bool operator==(const TitleRules&) const = default;
};

struct TitleRulesError {
  std::string message;  // GBK, names the file
};

// The file's text (GBK or UTF-8, with or without a byte-order mark) as rules.
TitleRules ParseTitleRules(std::string_view text);

// Reads and parses the file; an unreadable or missing file, or one that is
// neither GBK nor UTF-8, is an error, so the caller reports it and applies
// nothing.
std::variant<TitleRules, TitleRulesError> LoadTitleRules(const std::filesystem::path& file);

// The rules in order, blanks they leave doubled or at the ends squeezed.
std::string ApplyTitleRules(const TitleRules& rules, std::string_view title);

}  // namespace jhc
