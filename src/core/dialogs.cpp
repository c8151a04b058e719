#include "core/dialogs.hpp"

namespace jhc {

bool Dialogs::askPageRange(const PageRangeQuestion& question) {
  if (!question.tryAccept) return false;
  const int end = question.pageCount < 36 ? question.pageCount : 36;
  return !question.tryAccept("1", std::to_string(end)).has_value();
}

}  // namespace jhc
