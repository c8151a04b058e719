#pragma once
// Reading the items off one shop or category result page: the item-area cut
// and the series of six link/price patterns, the first that matches wins.
#include <string>
#include <string_view>
#include <vector>

#include "itemlist/item_list.hpp"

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
};
// The series in the order it is tried.
extern const ListingPattern kListingPatterns[6];

struct ListingPageItems {
  PageStyle style = PageStyle::None;
  std::vector<ItemRow> rows;  // matches with an empty item number are left out
};
// Rows of the cut item area. Item addresses go to marketplaceItemHost for
// every style, mall items too.
ListingPageItems ExtractListingItems(std::string_view itemArea, std::string_view marketplaceItemHost);

}  // namespace jhc
