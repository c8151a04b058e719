#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

struct AllTextsOptions {
  long maxLength = 0;  // > 0: values longer than this many bytes are skipped
  std::string_view prefix;
  std::string_view suffix;
  bool includeLeft = false;
  bool includeRight = false;
};

// Every text between left and right on one line, in order. The markers are
// patterns in which only "?", "*" and "+" are escaped, so "." still stands for
// any character. Returns the number of texts put into `out` (cleared first).
int AllTextsBetween(std::string_view text, std::string_view left, std::string_view right, std::vector<std::string>& out,
                    const AllTextsOptions& options = {});

}  // namespace jhc
