#pragma once
// The fields of the settings page a save can refuse, so that a front end
// takes the seller to the one a refusal names.
#include <optional>
#include <string>

namespace jhc {

enum class SettingsField {
  PictureFailureChoice,  // "描述图片下载失败处理方式："
  ReplacementLink,       // the box after "将描述中超链接替换为："
  PricePercent,
  PriceFixed,
  PriceFloor,
  PortableFolder,
  PostageId,
  Province,
  City,
  ShopCategories,
};

// A value the save refuses: its field and what is wrong (GBK).
struct SettingsRefusal {
  SettingsField field;
  std::string message;

  bool operator==(const SettingsRefusal&) const = default;
};

// A field's name among the page's controls (ASCII), the same in every front end.
const char* SettingsFieldName(SettingsField field);

struct SellerOptionValues;
enum class SaveSettingsOutcome;

// The field a save stopped at: the failure choice or the replacement link
// of the page, or the first seller option the save refuses; nothing for a
// save that went through or failed at the disk.
std::optional<SettingsField> RefusedField(SaveSettingsOutcome outcome, const SellerOptionValues& seller);

}  // namespace jhc
