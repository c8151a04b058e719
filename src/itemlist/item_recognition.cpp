#include "itemlist/item_recognition.hpp"

#include "text/gbk.hpp"
#include "text/html_references.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

bool Contains(std::string_view text, std::string_view needle) {
  return FindGbk(text, needle, 0, Case::Sensitive) != std::string_view::npos;
}

// The first result of the marker pairs that is not blank, untrimmed.
template <std::size_t N>
std::string FirstNonBlank(std::string_view text, const std::pair<const char*, const char*> (&pairs)[N]) {
  for (const auto& [left, right] : pairs) {
    std::string found = TextBetween(text, left, right);
    if (!Trim(found).empty()) return found;
  }
  return {};
}

}  // namespace

std::string PageText(std::string_view body) { return ZeroBytesToSpaces(body); }

std::optional<SingleItemPage> RecognizeSingleItem(std::string_view page) {
  static const std::pair<const char*, const char*> kIdMarkers[] = {
      {"itemId:\"", "\","}, {"itemId:'", "',"}, {"item_id\" value=\"", "\"/>"}, {"J_itemId\" value='", "'/>"}};
  SingleItemPage item;
  item.itemId = FirstNonBlank(page, kIdMarkers);
  if (item.itemId.empty()) return std::nullopt;
  item.title = TextBetween(page, "<title>", "</title>");
  if (item.title.empty()) item.title = TextBetween(page, "<title >", "</title>");
  if (Trim(item.title).empty()) return std::nullopt;
  // The page's text, as the rows of a listing read it.
  item.title = DecodeHtmlReferences(item.title);
  return item;
}

std::string AddressHost(std::string_view address) {
  std::string host = Trim(TextBetween(address, "http://", "/"));
  if (host.empty()) host = Trim(TextBetween(address, "https://", "/"));
  return host;
}

CategoryKey RecognizeCategory(std::string_view address) {
  CategoryKey key;
  if (Contains(address, "scid=")) {
    key.listKind = ListKind::ShopCategory;
    key.listId = Trim(TextBetween(address, "&scid=", "&"));
  }
  if (Contains(address, "catId=")) {
    key.listKind = ListKind::Category;
    key.listId = Trim(TextBetween(address, "&catId=", "&"));
  }
  if (Contains(address, "category-")) {
    key.listKind = ListKind::Category;
    key.listId = Trim(TextBetween(address, "category-", "."));
    const std::size_t dash = FindGbk(key.listId, "-");
    if (dash != std::string::npos) key.listId.resize(dash);
  }
  if (Contains(address, "searcy_type") || Contains(address, "categoryp")) {
    key.listKind = ListKind::WholeAddress;
    key.listId = Trim(address);
  }
  if (Contains(address, "category-") && Contains(address, "scid=")) {
    key.listKind = ListKind::WholeAddress;
    key.listId = Trim(address);
  }
  return key;
}

std::string ResultCountText(std::string_view page) {
  return Trim(TextBetween(page, "共搜索到<span>", "</span>个符合条件的商品。"));
}

std::string PageIndicator(std::string_view page) {
  static const std::pair<const char*, const char*> kIndicatorMarkers[] = {{"<span class=\"page-info\">", "</span>"},
                                                                          {"<span class=page-info>", "</span>"},
                                                                          {"<b class=\"ui-page-s-len\">", "</b>"},
                                                                          {"<b class=ui-page-s-len>", "</b>"}};
  for (const auto& [left, right] : kIndicatorMarkers) {
    std::string found = TextBetween(page, left, right);
    if (!found.empty()) return found;
  }
  return {};
}

std::string PageCountText(std::string_view page) { return TextAfterLast(PageIndicator(page), "/"); }

int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Page counts never come near the limit; a huge one is held at it rather
  // than overflowing.
  constexpr long long kLimit = 1'000'000'000;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
  }
  return static_cast<int>(value);
}

}  // namespace jhc
