#include "itemlist/page_range.hpp"

#include "itemlist/item_recognition.hpp"

namespace jhc {

PageRangeCheck CheckPageRange(int pageCount, std::string_view startBox, std::string_view endBox) {
  const long long t = pageCount;
  const long long s = LeadingNumber(startBox);
  const long long e = LeadingNumber(endBox);
  PageRangeCheck check;
  if (e > t || s >= t || s < 1 || e < 1) {
    check.message = kPageRangeBoundsMessage;
  } else if (e - s > kPagesWithoutRange || s > e) {
    check.message = kPageRangeIntervalMessage;
  } else {
    check.range = PageRange{static_cast<int>(e), static_cast<int>(s - 1)};
  }
  return check;
}

}  // namespace jhc
