#include "collect/seller_rules.hpp"

#include <variant>

#include "collect/price_rule.hpp"
#include "package/portable_package.hpp"
#include "text/carried_characters.hpp"

namespace jhc {

SellerRules PrepareSellerRules(const SellerOptionValues& options, const std::filesystem::path& dataFolder,
                               const std::function<void(std::string_view)>& log) {
  SellerRules rules;
  rules.price = options.price;
  if (options.applyTitleRules) {
    auto loaded = LoadTitleRules(dataFolder / kTitleRulesFileName);
    if (auto* titles = std::get_if<TitleRules>(&loaded)) {
      rules.titles = std::move(*titles);
    } else if (log) {
      log("  " + std::get<TitleRulesError>(loaded).message + "，本次不修改宝贝标题！\r\n");
    }
  }
  rules.cutLongTitles = options.cutLongTitles;
  if (auto folder = NormaliseWindowsFolder(options.portableFolder)) rules.portableFolder = std::move(*folder);
  if (!CheckListingDefaults(options.listing)) rules.listing = NormaliseListingDefaults(options.listing);
  return rules;
}

TitleOutcome ApplySellerRules(const SellerRules& rules, ItemRecord& record) {
  if (rules.price.enabled) {
    record.price = ApplyPriceRule(rules.price, record.price);
    record.skuProps = ApplyPriceRuleToSkus(rules.price, record.skuProps);
  }
  if (rules.titles && !record.title.empty()) {
    // Rules that leave nothing would drop the item's row: the title stays.
    std::string title = ApplyTitleRules(*rules.titles, record.title);
    if (!title.empty()) record.title = std::move(title);
  }
  TitleOutcome titleOutcome;
  titleOutcome.bytes = GbkTitleBytes(record.title);
  titleOutcome.overLimit = titleOutcome.bytes > kTitleLimitBytes;
  if (titleOutcome.overLimit && rules.cutLongTitles) {
    std::string cut = CutGbkTitle(record.title, kTitleLimitBytes);
    // Trailing blanks of a cut title are no part of it.
    while (cut.ends_with(' ')) cut.pop_back();
    if (!cut.empty()) {
      record.title = std::move(cut);
      titleOutcome.cut = true;
    }
  }
  const ListingDefaults& listing = rules.listing;
  if (listing.outerIdFromSource) record.outerId = record.itemId;
  if (!listing.postageId.empty()) record.postageId = listing.postageId;
  if (!listing.province.empty()) {
    record.province = listing.province;
    record.city = listing.city;
  }
  if (!listing.shopCategories.empty()) record.sellerCids = listing.shopCategories;
  return titleOutcome;
}

}  // namespace jhc
