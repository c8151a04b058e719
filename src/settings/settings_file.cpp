#include "settings/settings_file.hpp"

#include "core/dialogs.hpp"
#include "text/seller_texts.hpp"

namespace jhc {
namespace {

constexpr const char* kPictures = "DL_PIC";
constexpr const char* kSave = "SAVE";

// "type" in section "SAVE": 4 and 5 as numbers, the current layout as "new".
constexpr const char* kCurrentLayoutValue = "new";

PictureMode PictureModeOf(const CollectionSettings& s) {
  if (s.onlyMarketplacePictures()) return PictureMode::PictureSpaceOnly;
  return s.downloadDescPictures() ? PictureMode::All : PictureMode::None;
}

}  // namespace

void LoadSettings(const IniFile& ini, CollectionSettings& s) {
  const bool download = ini.read(kPictures, "download", kOptionTrue) == kOptionTrue;
  s.setDownloadDescPictures(download);
  PictureMode pictureMode = download ? PictureMode::All : PictureMode::None;
  const bool only = ini.read(kPictures, "taobao_only") == kOptionTrue;
  s.setOnlyMarketplacePictures(only);
  if (only) pictureMode = PictureMode::PictureSpaceOnly;
  s.setPictureMode(pictureMode);
  s.setOnlyMarketplacePicturesEnabled(download);

  const std::string fall = ini.read(kPictures, "fall");
  if (fall.empty() || fall == "3") {
    s.setPictureFailureChoice(2);
    s.setPictureFailureMode(PictureFailureMode::RetryThenRemove);
  } else if (fall == "1") {
    s.setPictureFailureChoice(0);
    s.setPictureFailureMode(PictureFailureMode::Keep);
  } else if (fall == "2") {
    s.setPictureFailureChoice(1);
    s.setPictureFailureMode(PictureFailureMode::Remove);
  }

  const std::string qcl = ini.read(kPictures, "qcl");
  if (qcl.empty() || qcl == "2")
    s.setLinkMode(LinkMode::Remove);
  else if (qcl == "1")
    s.setLinkMode(LinkMode::Leave);
  else if (qcl == "3")
    s.setLinkMode(LinkMode::Replace);

  s.setReplacementLink(ini.read(kPictures, "qcllr"));

  auto special = [&](const char* key) {
    const std::string v = ini.read(kPictures, key);
    return !v.empty() && v != "2";
  };
  s.setRemovePromotionTables(special("qccx"));
  s.setCollectCustomSaleProps(special("zly"));
  s.setRemoveSaleProps(special("xsby"));
  s.setRemoveSalePropAliases(special("bmby"));

  const std::string type = ini.read(kSave, "type");
  const PackageLayout layout = type == "4"                   ? PackageLayout::V4X
                               : type == kCurrentLayoutValue ? PackageLayout::Current
                                                             : PackageLayout::V5X;
  s.setCheckedLayout(layout);
  s.setPackageVersion(layout);
}

SaveSettingsOutcome SaveSettings(CollectionSettings& s, IniFile& ini, Dialogs& dialogs) {
  // The first refused write stops the save: the rest would fail the same way,
  // and "已经保存！" must not be shown for settings that never reached the disk.
  auto write = [&](const char* section, const char* key, const std::string& value) {
    if (ini.write(section, key, value)) return true;
    dialogs.messageBox(ini.lastError(), kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
    return false;
  };

  if (!write(kPictures, "download", OptionFlagText(s.downloadDescPictures()))) return SaveSettingsOutcome::WriteFailed;
  if (!write(kPictures, "taobao_only", OptionFlagText(s.onlyMarketplacePictures())))
    return SaveSettingsOutcome::WriteFailed;
  s.setPictureMode(PictureModeOf(s));

  const std::string failure = s.pictureFailureChoiceText();
  if (failure.empty()) {
    dialogs.messageBox(kNoFailureChoiceMessage);
    return SaveSettingsOutcome::NoFailureChoice;
  }
  for (std::size_t i = 0; i < kPictureFailureChoices.size(); ++i) {
    if (failure != kPictureFailureChoices[i]) continue;
    if (!write(kPictures, "fall", std::to_string(i + 1))) return SaveSettingsOutcome::WriteFailed;
    s.setPictureFailureMode(static_cast<PictureFailureMode>(i + 1));
  }

  if (s.linkMode() == LinkMode::Leave) {
    if (!write(kPictures, "qcl", "1")) return SaveSettingsOutcome::WriteFailed;
  } else if (s.linkMode() == LinkMode::Remove) {
    if (!write(kPictures, "qcl", "2")) return SaveSettingsOutcome::WriteFailed;
  } else {
    if (!write(kPictures, "qcl", "3")) return SaveSettingsOutcome::WriteFailed;
    if (s.replacementLink().empty()) {
      dialogs.messageBox(kNoReplacementLinkMessage);
      return SaveSettingsOutcome::NoReplacementLink;
    }
    if (!write(kPictures, "qcllr", s.replacementLink())) return SaveSettingsOutcome::WriteFailed;
  }

  auto special = [](bool on) { return std::string(on ? "1" : "2"); };
  if (!write(kPictures, "zly", special(s.collectCustomSaleProps())) ||
      !write(kPictures, "xsby", special(s.removeSaleProps())) ||
      !write(kPictures, "bmby", special(s.removeSalePropAliases())) ||
      !write(kPictures, "qccx", special(s.removePromotionTables())))
    return SaveSettingsOutcome::WriteFailed;

  const PackageLayout layout = s.checkedLayout();
  const std::string type = layout == PackageLayout::V4X       ? "4"
                           : layout == PackageLayout::Current ? kCurrentLayoutValue
                                                              : "5";
  if (!write(kSave, "type", type)) return SaveSettingsOutcome::WriteFailed;
  s.setPackageVersion(layout);

  dialogs.messageBox(kSettingsSavedMessage, kSettingsSavedTitle);
  return SaveSettingsOutcome::Saved;
}

}  // namespace jhc
