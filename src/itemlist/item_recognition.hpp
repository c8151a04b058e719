#pragma once
// Reading addresses and pages for Add-to-list: the single-item markers, the
// shop host, the category key, the result count and the page count.
#include <optional>
#include <string>
#include <string_view>

#include "itemlist/listing_state.hpp"

namespace jhc {

// A marketplace page as text: zero bytes become spaces.
std::string PageText(std::string_view body);

struct SingleItemPage {
  std::string itemId;  // untrimmed
  std::string title;   // untrimmed
};
// The item number and title of an item page; nothing when either is missing.
std::optional<SingleItemPage> RecognizeSingleItem(std::string_view pageText);

// The host between "http://" (or "https://") and the next "/", trimmed;
// empty when there is no "/" after the host.
std::string AddressHost(std::string_view address);

struct CategoryKey {
  ListKind listKind = ListKind::None;
  std::string listId;  // empty when no key was recognised
};
// The category key of a category address; later rules overwrite earlier ones.
CategoryKey RecognizeCategory(std::string_view address);

// The number of the result-count line, trimmed (empty when the markers are missing).
std::string ResultCountText(std::string_view pageText);
// The page indicator ("3/25"), empty when none of its markers is there.
std::string PageIndicator(std::string_view pageText);
// The page count text: what follows the last "/" of the indicator.
std::string PageCountText(std::string_view pageText);
// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(std::string_view text);

}  // namespace jhc
