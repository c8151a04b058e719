#include "text/all_texts_between.hpp"

#include "text/pattern_matcher.hpp"
#include "text/replace_many.hpp"

namespace jhc {
namespace {
std::string EscapeMarker(std::string_view marker) {
  return ReplaceMany(marker, {{"?", "\\?"}, {"*", "\\*"}, {"+", "\\+"}});
}
}  // namespace

int AllTextsBetween(std::string_view text, std::string_view left, std::string_view right, std::vector<std::string>& out,
                    const AllTextsOptions& options) {
  out.clear();
  MatchScanner scanner;
  const std::string pattern = EscapeMarker(left) + "(.*?)" + EscapeMarker(right);
  if (!scanner.create(text, pattern)) return 0;
  const int n = scanner.count();
  for (int i = 1; i <= n; ++i) {
    std::string value = scanner.groupText(i, 1);
    if (options.maxLength > 0 && static_cast<long>(value.size()) > options.maxLength) continue;
    std::string item;
    if (options.includeLeft) item.append(left);
    item.append(options.prefix);
    item.append(value);
    item.append(options.suffix);
    if (options.includeRight) item.append(right);
    out.push_back(std::move(item));
  }
  scanner.release();
  return static_cast<int>(out.size());
}

}  // namespace jhc
