#pragma once
// The program-wide listing state: written by Add-to-list, advanced by the
// page loop of the shop and category listing.
#include <string>

namespace jhc {

enum class ListKind : int {
  None = 0,
  ShopCategory = 1,  // "scid="
  Category = 2,      // "catId=" or "category-"
  WholeAddress = 3,  // a search address used whole
};

struct ListingState {
  std::string listId;  // category key (kinds 1, 2) or the whole address (kind 3)
  ListKind listKind = ListKind::None;
  std::string shopHost;
  int lastPage = 0;     // last result page to read
  int currentPage = 0;  // page read last; the next one is currentPage + 1
};

}  // namespace jhc
