#include "settings/settings_file.hpp"

#include "core/dialogs.hpp"

namespace jhc {
namespace {

constexpr const char* kPictures = "DL_PIC";
constexpr const char* kSave = "SAVE";
constexpr const char* kTrue = "真";
constexpr const char* kFalse = "假";

int PictureModeOf(const CollectionSettings& s) {
  if (s.onlyMarketplacePictures()) return 2;
  return s.downloadDescPictures() ? 1 : 0;
}

}  // namespace

void LoadSettings(const IniFile& ini, CollectionSettings& s) {
  const bool download = ini.read(kPictures, "download", kTrue) == kTrue;
  s.setDownloadDescPictures(download);
  int pictureMode = download ? 1 : 0;
  const bool only = ini.read(kPictures, "taobao_only") == kTrue;
  s.setOnlyMarketplacePictures(only);
  if (only) pictureMode = 2;
  s.setPictureMode(pictureMode);
  s.setOnlyMarketplacePicturesEnabled(download);

  const std::string fall = ini.read(kPictures, "fall");
  if (fall.empty() || fall == "3") {
    s.setPictureFailureChoice(2);
    s.setPictureFailureMode(3);
  } else if (fall == "1") {
    s.setPictureFailureChoice(0);
    s.setPictureFailureMode(1);
  } else if (fall == "2") {
    s.setPictureFailureChoice(1);
    s.setPictureFailureMode(2);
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

  const bool four = ini.read(kSave, "type") == "4";
  s.setLayout4xChecked(four);
  s.setPackageVersion(four ? 4 : 5);
}

SaveSettingsOutcome SaveSettings(CollectionSettings& s, IniFile& ini, Dialogs& dialogs) {
  // The first refused write stops the save: the rest would fail the same way,
  // and "已经保存！" must not be shown for settings that never reached the disk.
  auto write = [&](const char* section, const char* key, const std::string& value) {
    if (ini.write(section, key, value)) return true;
    dialogs.messageBox(ini.lastError(), kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
    return false;
  };
  auto flag = [](bool on) { return std::string(on ? kTrue : kFalse); };

  if (!write(kPictures, "download", flag(s.downloadDescPictures()))) return SaveSettingsOutcome::WriteFailed;
  if (!write(kPictures, "taobao_only", flag(s.onlyMarketplacePictures()))) return SaveSettingsOutcome::WriteFailed;
  s.setPictureMode(PictureModeOf(s));

  const std::string failure = s.pictureFailureChoiceText();
  if (failure.empty()) {
    dialogs.messageBox(kNoFailureChoiceMessage);
    return SaveSettingsOutcome::NoFailureChoice;
  }
  for (std::size_t i = 0; i < kPictureFailureChoices.size(); ++i) {
    if (failure != kPictureFailureChoices[i]) continue;
    if (!write(kPictures, "fall", std::to_string(i + 1))) return SaveSettingsOutcome::WriteFailed;
    s.setPictureFailureMode(static_cast<int>(i) + 1);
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

  const bool four = s.layout4xChecked();
  if (!write(kSave, "type", four ? "4" : "5")) return SaveSettingsOutcome::WriteFailed;
  s.setPackageVersion(four ? 4 : 5);

  dialogs.messageBox(kSettingsSavedMessage, kSettingsSavedTitle);
  return SaveSettingsOutcome::Saved;
}

}  // namespace jhc
