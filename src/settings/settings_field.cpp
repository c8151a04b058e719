#include "settings/settings_field.hpp"

#include "settings/seller_options.hpp"
#include "settings/settings_file.hpp"

namespace jhc {

const char* SettingsFieldName(SettingsField field) {
  switch (field) {
    case SettingsField::PictureFailureChoice:
      return "pictureFailureChoice";
    case SettingsField::ReplacementLink:
      return "replacementLink";
    case SettingsField::PricePercent:
      return "pricePercent";
    case SettingsField::PriceFixed:
      return "priceFixed";
    case SettingsField::PriceFloor:
      return "priceFloor";
    case SettingsField::PortableFolder:
      return "portableFolder";
    case SettingsField::PostageId:
      return "postageId";
    case SettingsField::Province:
      return "province";
    case SettingsField::City:
      return "city";
    case SettingsField::ShopCategories:
      return "shopCategories";
  }
  return "";
}

std::optional<SettingsField> RefusedField(SaveSettingsOutcome outcome, const SellerOptionValues& seller) {
  switch (outcome) {
    case SaveSettingsOutcome::NoFailureChoice:
      return SettingsField::PictureFailureChoice;
    case SaveSettingsOutcome::NoReplacementLink:
      return SettingsField::ReplacementLink;
    case SaveSettingsOutcome::InvalidSellerOption:
      if (auto refusal = RefuseSellerOptions(seller)) return refusal->field;
      return std::nullopt;
    case SaveSettingsOutcome::Saved:
    case SaveSettingsOutcome::WriteFailed:
      break;
  }
  return std::nullopt;
}

}  // namespace jhc
