#pragma once
// Captions of the listing defaults ("上架选项") on the settings page (GBK).
namespace jhc {

inline constexpr const char* kListingOptionsCaption = "上架选项";
inline constexpr const char* kOuterIdFromSourceCaption = "商家编码使用源宝贝ID（便于追踪和更新宝贝）";
inline constexpr const char* kPostageIdName = "邮费模版ID";
inline constexpr const char* kPostageIdPlaceholder = "数字，留空：不设置";
inline constexpr const char* kLocationProvinceName = "所在地（省）";
inline constexpr const char* kLocationCityName = "城市";
inline constexpr const char* kLocationPlaceholder = "留空：源宝贝所在地";
inline constexpr const char* kShopCategoriesName = "店铺类目ID";
inline constexpr const char* kShopCategoriesPlaceholder = "多个用英文逗号隔开，例如 123,456（留空：不设置）";

}  // namespace jhc
