#pragma once
// Reading the items off one shop or category result page: the item-area cut
// and the series of six link/price patterns, the first that matches wins.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "itemlist/item_list.hpp"
#include "text/pattern_matcher.hpp"

namespace jhc {

// The part of a result page that holds the items: from the second byte of
// "排序" (or the start) up to and including the first byte of "到第"; empty
// text when "到第" is missing.
std::string CutItemArea(std::string_view pageText);

enum class PageStyle { None, Plain, ShopBuilder, ShopStreet, NewMall };
// "普通", "旺铺", "店铺街", "新天猫" (empty for None).
std::string_view PageStyleName(PageStyle style);

struct ListingPattern {
  PageStyle style;
  const char* linkPattern;
  const char* pricePattern;
  // The same layout as a web engine writes the document back (one space
  // between attributes, every value quoted): tried right after the pattern
  // above, before the next row. Null where the layout reads the same either
  // way; a null price variant keeps pricePattern.
  const char* engineLinkPattern = nullptr;
  const char* enginePricePattern = nullptr;
};
// The series in the order it is tried.
extern const ListingPattern kListingPatterns[6];

struct ListingPageItems {
  PageStyle style = PageStyle::None;
  std::vector<ItemRow> rows;  // matches with an empty item number are left out
  // Why the pattern engine gave up on a part of the page; the other entries
  // of the page are still read.
  std::vector<std::string> matchErrors;
};
// Rows of the cut item area, by the first row of the series that matches,
// their titles with every HTML character reference decoded.
// Item addresses go to marketplaceItemHost for every style, mall items too.
ListingPageItems ExtractListingItems(std::string_view itemArea, std::string_view marketplaceItemHost,
                                     std::span<const ListingPattern> series = kListingPatterns);

// Every non-overlapping match of a listing pattern in the area, in order. Each
// match starts with the pattern's leading literal text, so each is looked for
// from one occurrence of that text up to the next: the cost stays linear in
// the page, and an entry the engine gives up on costs only that entry.
MatchAllResult MatchListingPattern(std::string_view area, std::string_view pattern);

}  // namespace jhc
