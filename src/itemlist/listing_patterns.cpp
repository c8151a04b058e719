#include "itemlist/listing_patterns.hpp"

#include <algorithm>
#include <utility>

#include "text/gbk.hpp"
#include "text/html_references.hpp"
#include "text/pattern_matcher.hpp"
#include "text/text_between.hpp"

namespace jhc {

const ListingPattern kListingPatterns[6] = {
    {PageStyle::Plain, "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
     "&yen;</s><strong>(.*?)</strong>\n"},
    {PageStyle::ShopBuilder, "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {PageStyle::ShopStreet, "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", "<strong>(.*?) 元</strong>",
     "<a title=\"(.*?)\" href=\".*?id=(.*?)\" target=\"_blank\">"},
    {PageStyle::NewMall, "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {PageStyle::NewMall, "<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>",
     "<span class=c-price>(.*?)</span>", "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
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
    case PageStyle::Plain:
      return "普通";
    case PageStyle::ShopBuilder:
      return "旺铺";
    case PageStyle::ShopStreet:
      return "店铺街";
    case PageStyle::NewMall:
      return "新天猫";
    case PageStyle::None:
      break;
  }
  return {};
}

namespace {

PatternOptions ListingOptions() {
  PatternOptions options;
  options.letterCase = Case::Ignore;
  options.global = true;
  options.dotMatchesNewline = true;
  options.syntax = PatternSyntax::Perl;
  return options;
}

// The literal text every match of the pattern starts with; empty when the
// pattern has none (or alternatives, which may start otherwise).
std::string LeadingLiteral(std::string_view pattern) {
  if (pattern.find('|') != std::string_view::npos) return {};
  constexpr std::string_view kMetas = "\\.[]()*+?{}^$";
  std::size_t end = 0;
  while (end < pattern.size() && kMetas.find(pattern[end]) == std::string_view::npos)
    end += GbkCharLength(pattern, end);
  if (end < pattern.size() && std::string_view("*+?{").find(pattern[end]) != std::string_view::npos) {
    // The last character is quantified, so it is not part of every match.
    std::size_t last = 0;
    for (std::size_t i = 0; i < end; i += GbkCharLength(pattern, i)) last = i;
    end = last;
  }
  return std::string(pattern.substr(0, end));
}

void AddError(std::vector<std::string>& errors, const std::string& error) {
  if (!error.empty() && std::find(errors.begin(), errors.end(), error) == errors.end()) errors.push_back(error);
}

}  // namespace

MatchAllResult MatchListingPattern(std::string_view area, std::string_view pattern) {
  const PatternOptions options = ListingOptions();
  const std::string literal = LeadingLiteral(pattern);
  if (literal.empty()) return MatchAllReportingErrors(area, pattern, options);

  std::vector<std::size_t> starts;
  for (std::size_t at = FindGbk(area, literal, 0, Case::Ignore); at != std::string_view::npos;
       at = FindGbkFromBoundary(area, literal, at + GbkCharLength(area, at), Case::Ignore))
    starts.push_back(at);

  MatchAllResult out;
  PatternOptions first = options;
  first.global = false;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t begin = starts[k];
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : area.size();
    MatchAllResult entry = MatchAllReportingErrors(area.substr(begin, end - begin), pattern, first);
    if (!entry.error.empty() && out.error.empty()) out.error = entry.error;
    for (PatternMatch& m : entry.matches) {
      m.offset += begin;
      for (PatternGroup& g : m.groups)
        if (g.matched) g.offset += begin;
      out.matches.push_back(std::move(m));
    }
  }
  return out;
}

ListingPageItems ExtractListingItems(std::string_view area, std::string_view marketplaceItemHost,
                                     std::span<const ListingPattern> series) {
  ListingPageItems out;
  for (const ListingPattern& pattern : series) {
    // The layout's own pattern first, then the same layout as an engine writes it.
    const std::pair<const char*, const char*> forms[] = {
        {pattern.linkPattern, pattern.pricePattern},
        {pattern.engineLinkPattern, pattern.enginePricePattern ? pattern.enginePricePattern : pattern.pricePattern}};
    const MatchAllResult* links = nullptr;
    MatchAllResult found;
    const char* pricePattern = nullptr;
    for (const auto& [link, price] : forms) {
      if (!link) continue;
      found = MatchListingPattern(area, link);
      AddError(out.matchErrors, found.error);
      if (found.matches.empty()) continue;
      links = &found;
      pricePattern = price;
      break;
    }
    if (!links) continue;
    const MatchAllResult prices = MatchListingPattern(area, pricePattern);
    AddError(out.matchErrors, prices.error);
    out.style = pattern.style;
    for (std::size_t j = 0; j < links->matches.size(); ++j) {
      const std::string g1 = MatchGroupText(area, links->matches[j], 1);
      const std::string g2 = MatchGroupText(area, links->matches[j], 2);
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
        case PageStyle::None:
          break;
      }
      if (row.itemId.empty()) continue;
      // A page's source and the engine's copy of it write references
      // differently; decoded, both give the title the seller reads.
      row.title = DecodeHtmlReferences(row.title);
      // Links and prices pair by their order on the page only.
      if (j < prices.matches.size()) row.price = MatchGroupText(area, prices.matches[j], 1);
      row.address = "http://" + std::string(marketplaceItemHost) + "/item.htm?id=" + row.itemId;
      out.rows.push_back(std::move(row));
    }
    break;
  }
  return out;
}

}  // namespace jhc
