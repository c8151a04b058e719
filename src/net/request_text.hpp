#pragma once
// Small text rules the request engines share.
#include <string>
#include <string_view>

namespace jhc::netrules {

// True when name occurs anywhere in text, ASCII letters compared without case.
bool ContainsNoCase(std::string_view text, std::string_view name);
// Removes every occurrence of marker, letters compared without case.
std::string RemoveAllNoCase(std::string_view text, std::string_view marker);
// Removes every occurrence of needle, exact case.
std::string RemoveAll(std::string_view text, std::string_view needle);
// The number at the start of text (digits only), 0 when there is none.
int LeadingNumber(std::string_view text);
// Text without any ASCII space.
std::string WithoutSpaces(std::string_view text);

}  // namespace jhc::netrules
