#include "settings/seller_options.hpp"

#include <cstddef>
#include <string_view>

#include "text/gbk.hpp"
#include "text/seller_texts.hpp"

namespace jhc {
namespace {

constexpr const char* kPriceSection = "PRICE";
constexpr const char* kTitleSection = "TITLE";
constexpr const char* kListSection = "LIST";
constexpr const char* kPortableSection = "PORTABLE";
constexpr const char* kListingSection = "LISTING";

struct RoundingName {
  PriceRounding rounding;
  const char* name;
};
constexpr RoundingName kRoundingNames[] = {{PriceRounding::None, "none"},
                                           {PriceRounding::WholeYuan, "yuan"},
                                           {PriceRounding::Point9, "0.9"},
                                           {PriceRounding::Point99, "0.99"}};

// An amount in hundredths from 0 up to max.
bool IsAmountUpTo(std::string_view text, long long max) {
  const std::optional<long long> hundredths = ParseHundredths(text);
  return hundredths && *hundredths <= max;
}

bool PriceRuleInBounds(const PriceRule& rule) {
  return IsAmountUpTo(rule.percent, kPricePercentMaxHundredths) && IsAmountUpTo(rule.fixed, kPriceAmountMaxFen) &&
         IsAmountUpTo(rule.floor, kPriceAmountMaxFen);
}

bool IsWindowsDrivePath(std::string_view folder) { return NormaliseWindowsFolder(folder).has_value(); }

}  // namespace

void SellerOptions::setValues(SellerOptionValues values) {
  if (values == m_values) return;
  m_values = std::move(values);
  m_changed.emit();
}

SellerOptionValues ReadSellerOptions(const IniFile& ini) {
  SellerOptionValues v;
  auto flag = [&ini](const char* section, const char* key) {
    return ini.read(section, key, kOptionFalse) == kOptionTrue;
  };
  v.price.enabled = flag(kPriceSection, "on");
  v.price.percent = ini.read(kPriceSection, "percent", "0");
  v.price.fixed = ini.read(kPriceSection, "fixed", "0");
  v.price.floor = ini.read(kPriceSection, "floor", "0");
  const std::string rounding = ini.read(kPriceSection, "round", "none");
  for (const RoundingName& r : kRoundingNames)
    if (rounding == r.name) v.price.rounding = r.rounding;
  // A stored rule that no longer reads as amounts within their bounds is kept
  // off rather than applied half.
  if (!PriceRuleInBounds(v.price)) v.price.enabled = false;
  v.applyTitleRules = flag(kTitleSection, "rules");
  v.cutLongTitles = flag(kTitleSection, "cut_long");
  v.skipDuplicates = flag(kListSection, "skip_duplicates");
  v.keepListBetweenStarts = flag(kListSection, "keep");
  v.portableFolder = ini.read(kPortableSection, "folder");
  if (!v.portableFolder.empty() && !IsWindowsDrivePath(v.portableFolder)) v.portableFolder.clear();
  v.zipPackage = flag(kPortableSection, "zip");
  ListingDefaults& l = v.listing;
  l.outerIdFromSource = flag(kListingSection, "outer_id");
  l.postageId = ini.read(kListingSection, "postage_id");
  l.province = ini.read(kListingSection, "province");
  l.city = ini.read(kListingSection, "city");
  l.shopCategories = ini.read(kListingSection, "seller_cids");
  // A stored value that is no longer usable is dropped rather than written
  // into every row; the others stay.
  ListingDefaults postage;
  postage.postageId = l.postageId;
  if (CheckListingDefaults(postage)) l.postageId.clear();
  ListingDefaults location;
  location.province = l.province;
  location.city = l.city;
  if (CheckListingDefaults(location)) {
    l.province.clear();
    l.city.clear();
  }
  ListingDefaults categories;
  categories.shopCategories = l.shopCategories;
  if (CheckListingDefaults(categories)) l.shopCategories.clear();
  return v;
}

std::optional<SettingsRefusal> RefuseSellerOptions(const SellerOptionValues& v) {
  if (!IsAmountUpTo(v.price.percent, kPricePercentMaxHundredths))
    return SettingsRefusal{SettingsField::PricePercent, "加价百分比必须是0到1000之间的数字，最多两位小数！"};
  if (!IsAmountUpTo(v.price.fixed, kPriceAmountMaxFen))
    return SettingsRefusal{SettingsField::PriceFixed, "加价金额必须是0到1000000元之间的数字，最多两位小数！"};
  if (!IsAmountUpTo(v.price.floor, kPriceAmountMaxFen))
    return SettingsRefusal{SettingsField::PriceFloor, "最低价必须是0到1000000元之间的数字，最多两位小数！"};
  if (!v.portableFolder.empty() && !IsWindowsDrivePath(v.portableFolder))
    return SettingsRefusal{SettingsField::PortableFolder,
                           "数据包在淘宝助理电脑上的文件夹必须是盘符开头的路径，例如 D:\\淘宝助理数据包\\"};
  return RefuseListingDefaults(v.listing);
}

std::optional<std::string> CheckSellerOptions(const SellerOptionValues& v) {
  if (auto refusal = RefuseSellerOptions(v)) return std::move(refusal->message);
  return std::nullopt;
}

std::optional<std::string> WriteSellerOptions(const SellerOptionValues& v, IniFile& ini) {
  if (auto problem = CheckSellerOptions(v)) return problem;
  const char* rounding = "none";
  for (const RoundingName& r : kRoundingNames)
    if (v.price.rounding == r.rounding) rounding = r.name;
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } entries[] = {
      {kPriceSection, "on", OptionFlagText(v.price.enabled)},
      {kPriceSection, "percent", v.price.percent},
      {kPriceSection, "fixed", v.price.fixed},
      {kPriceSection, "round", rounding},
      {kPriceSection, "floor", v.price.floor},
      {kTitleSection, "rules", OptionFlagText(v.applyTitleRules)},
      {kTitleSection, "cut_long", OptionFlagText(v.cutLongTitles)},
      {kListSection, "skip_duplicates", OptionFlagText(v.skipDuplicates)},
      {kListSection, "keep", OptionFlagText(v.keepListBetweenStarts)},
      {kPortableSection, "folder", Trim(v.portableFolder)},
      {kPortableSection, "zip", OptionFlagText(v.zipPackage)},
      {kListingSection, "outer_id", OptionFlagText(v.listing.outerIdFromSource)},
      {kListingSection, "postage_id", Trim(v.listing.postageId)},
      {kListingSection, "province", Trim(v.listing.province)},
      {kListingSection, "city", Trim(v.listing.city)},
      {kListingSection, "seller_cids", NormaliseListingDefaults(v.listing).shopCategories},
  };
  for (const auto& e : entries)
    if (!ini.write(e.section, e.key, e.value)) return ini.lastError();
  return std::nullopt;
}

}  // namespace jhc
