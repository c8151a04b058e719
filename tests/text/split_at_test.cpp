/*
 * Checks that SplitAt gives one part more than there are separators: "a,,b" has two commas and
 * three parts, and the empty text still gives one empty part.
 */
#include "text/split_at.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jhc {
namespace {

TEST(SplitAt, KeepsEveryPartEmptyOnesIncluded) {
  struct Case {
    std::string text;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a,", {"", "a", ""}},
      {"\xD6\xD0,\xCE\xC4", {"\xD6\xD0", "\xCE\xC4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAt(c.text, ','), c.parts) << c.text;
}

}  // namespace
}  // namespace jhc
