// One result page through the item-area cut and the listing patterns: every
// row found is a piece of the page with its item number, and the cut area is
// a piece of the page.
#include <cstdint>
#include <string>

#include "itemlist/item_recognition.hpp"
#include "itemlist/listing_patterns.hpp"
#include "support/fuzz_support.hpp"

using namespace jhc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page = PageText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string area = CutItemArea(page);
  fuzz::Check(page.find(area) != std::string::npos, "the item area is not part of the page");
  const ListingPageItems items = ExtractListingItems(page, "item.example.test");
  if (items.rows.empty()) return 0;
  fuzz::Check(items.style != PageStyle::None, "rows without a page style");
  for (const ItemRow& row : items.rows) {
    fuzz::Check(!row.itemId.empty(), "a row without an item number");
    fuzz::Check(page.find(row.itemId) != std::string::npos, "an item number that is not on the page", row.itemId);
    fuzz::Check(row.address == "http://item.example.test/item.htm?id=" + row.itemId, "a row's address", row.address);
  }
  return 0;
}
