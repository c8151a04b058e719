#pragma once
// Marker extractors: the way every page and service answer is read.
#include <string>
#include <string_view>

#include "text/letter_case.hpp"
#include "text/text_position.hpp"

namespace jhc {

// The placeholder callers write for a double quote inside a marker.
inline constexpr std::string_view kQuotePlaceholder = "#引号";

// Markers with every quote placeholder replaced by a double quote.
std::string ExpandQuotePlaceholder(std::string_view marker);

// The text between the first left marker and the next right marker after it;
// empty when either is missing. Letters are compared without regard to case
// unless told otherwise.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        Case letterCase = Case::Ignore);

// Whether both markers are there, the right one after the left one: an
// answer that holds them holds its value, even an empty one.
bool HasTextBetween(std::string_view text, std::string_view left, std::string_view right,
                    Case letterCase = Case::Ignore);

// Like TextBetween, but the left marker is searched from a 1-based start
// position, and case matters unless told otherwise.
std::string TextBetweenFrom(std::string_view text, std::string_view left, std::string_view right,
                            OneBasedPosition start, Case letterCase = Case::Sensitive);

// Exact searches for cookie texts: right empty -> after left; left empty ->
// before right; both -> between.
std::string TextAround(std::string_view text, std::string_view left, std::string_view right);

// The part after the last occurrence of separator, empty when it is absent.
std::string TextAfterLast(std::string_view text, std::string_view separator);

}  // namespace jhc
