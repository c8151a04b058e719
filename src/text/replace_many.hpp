#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/letter_case.hpp"
#include "text/text_position.hpp"

namespace jhc {

struct ReplaceOptions {
  OneBasedPosition start = 1;         // occurrences from here on are replaced
  long count = -1;                    // occurrences per pair; -1 replaces all
  Case letterCase = Case::Sensitive;  // plain replacements respect case by default
};

using ReplacePair = std::pair<std::string_view, std::string_view>;

// Applies the pairs one after another, each to the result of the previous one.
// An empty search text replaces nothing. Text before `start` is kept as is.
std::string ReplaceMany(std::string_view text, std::initializer_list<ReplacePair> pairs, ReplaceOptions options = {});
std::string ReplaceMany(std::string_view text, const std::vector<ReplacePair>& pairs, ReplaceOptions options = {});

}  // namespace jhc
