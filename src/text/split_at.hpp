#pragma once
// Cutting a cell or a list at one separator byte.
#include <string_view>
#include <vector>

namespace jhc {

// The parts of text between the separators, empty ones included: "a,,b" has
// three parts and "" one. The separator must be ASCII, so it never falls on
// the second byte of a GBK character.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

}  // namespace jhc
