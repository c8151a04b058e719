#include "settings/listing_defaults.hpp"

#include <string_view>
#include <vector>

#include "text/all_digits.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

// The ids between the commas, each trimmed; nothing when one is no id.
std::optional<std::vector<std::string>> CategoryIds(std::string_view text) {
  std::vector<std::string> ids;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    std::string id = Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (!AllDigits(id)) return std::nullopt;
    ids.push_back(std::move(id));
    if (comma == std::string_view::npos) return ids;
    from = comma + 1;
  }
}

}  // namespace

std::optional<SettingsRefusal> RefuseListingDefaults(const ListingDefaults& l) {
  const std::string postage = Trim(l.postageId);
  if (!postage.empty() && !AllDigits(postage)) return SettingsRefusal{SettingsField::PostageId, kPostageIdRefused};
  if (Trim(l.province).empty() != Trim(l.city).empty())
    return SettingsRefusal{Trim(l.province).empty() ? SettingsField::Province : SettingsField::City, kLocationRefused};
  if (!Trim(l.shopCategories).empty() && !CategoryIds(l.shopCategories))
    return SettingsRefusal{SettingsField::ShopCategories, kShopCategoriesRefused};
  return std::nullopt;
}

std::optional<std::string> CheckListingDefaults(const ListingDefaults& l) {
  if (auto refusal = RefuseListingDefaults(l)) return std::move(refusal->message);
  return std::nullopt;
}

ListingDefaults NormaliseListingDefaults(const ListingDefaults& l) {
  ListingDefaults out;
  out.outerIdFromSource = l.outerIdFromSource;
  out.postageId = Trim(l.postageId);
  out.province = Trim(l.province);
  out.city = Trim(l.city);
  if (out.province.empty() || out.city.empty()) {
    out.province.clear();
    out.city.clear();
  }
  if (!Trim(l.shopCategories).empty()) {
    if (const auto ids = CategoryIds(l.shopCategories)) {
      for (const std::string& id : *ids) {
        if (!out.shopCategories.empty()) out.shopCategories += ',';
        out.shopCategories += id;
      }
    }
  }
  return out;
}

}  // namespace jhc
