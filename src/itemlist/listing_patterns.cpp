#include "itemlist/listing_patterns.hpp"

#include "text/gbk.hpp"
#include "text/pattern_matcher.hpp"
#include "text/text_between.hpp"

namespace jhc {

const ListingPattern kListingPatterns[6] = {
    {PageStyle::Plain,
     "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
     "&yen;</s><strong>(.*?)</strong>\n"},
    {PageStyle::ShopBuilder, "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {PageStyle::ShopStreet, "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", "<strong>(.*?) 元</strong>"},
    {PageStyle::NewMall, "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {PageStyle::NewMall, "<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>",
     "<span class=c-price>(.*?)</span>"},
    {PageStyle::Plain, "<a class=\"permalink\" href=\"(.*?)\" target=\"_blank\">(.*?)</a>",
     "<strong>(.*?) 元</strong>"},
};

std::string CutItemArea(std::string_view page) {
  // Both searches run on the whole page so that they stay on character
  // boundaries; the cut itself starts inside "排序", as the listing always did.
  std::size_t begin = 0;
  std::size_t searchFrom = 0;
  const std::size_t sort = FindGbk(page, "排序");
  if (sort != std::string_view::npos) {
    begin = sort + 1;
    searchFrom = sort + std::string_view("排序").size();
  }
  const std::size_t goTo = FindGbk(page, "到第", searchFrom);
  if (goTo == std::string_view::npos) return {};
  return std::string(page.substr(begin, goTo + 1 - begin));
}

std::string_view PageStyleName(PageStyle style) {
  switch (style) {
    case PageStyle::Plain: return "普通";
    case PageStyle::ShopBuilder: return "旺铺";
    case PageStyle::ShopStreet: return "店铺街";
    case PageStyle::NewMall: return "新天猫";
    case PageStyle::None: break;
  }
  return {};
}

ListingPageItems ExtractListingItems(std::string_view area, std::string_view marketplaceItemHost) {
  PatternOptions options;
  options.ignoreCase = true;
  options.global = true;
  options.dotMatchesNewline = true;
  options.syntax = PatternSyntax::Perl;

  ListingPageItems out;
  for (const ListingPattern& pattern : kListingPatterns) {
    const std::vector<PatternMatch> links = MatchAll(area, pattern.linkPattern, options);
    if (links.empty()) continue;
    const std::vector<PatternMatch> prices = MatchAll(area, pattern.pricePattern, options);
    out.style = pattern.style;
    for (std::size_t j = 0; j < links.size(); ++j) {
      const std::string g1 = MatchGroupText(area, links[j], 1);
      const std::string g2 = MatchGroupText(area, links[j], 2);
      ItemRow row;
      switch (pattern.style) {
        case PageStyle::Plain:
          row.itemId = TextBetween(g1, "id=", "&");
          row.title = g2;
          break;
        case PageStyle::ShopBuilder:
          row.itemId = g1;
          row.title = g2;
          break;
        case PageStyle::ShopStreet:
          row.itemId = g2;
          row.title = g1;
          break;
        case PageStyle::NewMall: {
          row.itemId = g1;
          const std::size_t amp = row.itemId.find('&');
          if (amp != std::string::npos) row.itemId.resize(amp);
          row.title = g2;
          break;
        }
        case PageStyle::None: break;
      }
      if (row.itemId.empty()) continue;
      // Links and prices pair by their order on the page only.
      if (j < prices.size()) row.price = MatchGroupText(area, prices[j], 1);
      row.address = "http://" + std::string(marketplaceItemHost) + "/item.htm?id=" + row.itemId;
      out.rows.push_back(std::move(row));
    }
    break;
  }
  return out;
}

}  // namespace jhc
