#pragma once
// The seller's own listing values for every copied item ("上架选项"): the
// merchant code, the freight template, the location and the shop
// categories. Each is off (false or empty) by default, and off leaves its
// cell exactly as without it.
#include <optional>
#include <string>

#include "settings/settings_field.hpp"

namespace jhc {

inline constexpr const char* kPostageIdRefused = "邮费模版ID必须是数字！";
inline constexpr const char* kLocationRefused = "所在地必须同时填写省和城市！";
inline constexpr const char* kShopCategoriesRefused = "店铺类目ID必须是数字，多个用英文逗号隔开，例如 123,456！";

struct ListingDefaults {
  bool outerIdFromSource = false;  // 商家编码 (outer_id): the source item's id, to trace and update items
  std::string postageId;           // 邮费模版ID (postage_id): digits; empty writes the layout's 0
  std::string province;            // 省 and 城市 of every row, both or neither
  std::string city;
  std::string shopCategories;  // 店铺类目 (seller_cids): ids joined by ","

  bool operator==(const ListingDefaults&) const = default;
};

// Nothing when the values can be used (spaces around a value or an id are
// allowed); otherwise what is wrong, naming the field (GBK).
std::optional<std::string> CheckListingDefaults(const ListingDefaults& listing);
// The same with the field: the province or the city, whichever is empty.
std::optional<SettingsRefusal> RefuseListingDefaults(const ListingDefaults& listing);

// The values as a run writes them: trimmed, the category ids joined by ","
// alone. For values CheckListingDefaults accepts.
ListingDefaults NormaliseListingDefaults(const ListingDefaults& listing);

}  // namespace jhc
