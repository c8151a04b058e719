#pragma once
// The pages of the mobile description service's answer: a JSON array of
// strings after "pages":, read as JSON reads it (escapes decoded, commas and
// quotes of the text kept) and joined without separators, as the mobile
// description cell holds them.
#include <optional>
#include <string>
#include <string_view>

namespace jhc {

// The answer is GBK text (converted from UTF-8, what GBK lacks carried as
// references); a "\uXXXX" escape of a character GBK lacks is carried the
// same way. Nothing when the answer holds no such array (also a cut one);
// an empty string for "pages":[].
std::optional<std::string> MobileDescriptionPages(std::string_view answer);

}  // namespace jhc
