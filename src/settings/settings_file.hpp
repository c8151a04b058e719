#pragma once
// Loading and saving the settings page through options.ini.
//
// Sections and keys: "DL_PIC" download, taobao_only, fall, qcl, qcllr, qccx,
// zly, xsby, bmby; "SAVE" type ("4", "5", or "new" for the current Taobao
// Assistant layout; anything else reads as "5"). Booleans of the picture options are stored
// as "真"/"假", the special options as "1"/"2".
#include "settings/collection_settings.hpp"
#include "settings/ini_file.hpp"

namespace jhc {

class Dialogs;

inline constexpr const char* kSettingsSavedMessage = "已经保存！";
inline constexpr const char* kSettingsSavedTitle = "提示";
inline constexpr const char* kNoFailureChoiceMessage = "请设置图片下载失败处理方式";
inline constexpr const char* kNoReplacementLinkMessage = "请填写待替换链接！";

// Fills the controls and the applied values from the file; a missing file or
// key gives the defaults and nothing is reported. An unrecognised "fall"
// leaves the list and pictureFailureMode as they were; an unrecognised "qcl"
// leaves the link buttons as they were. Window thread.
void LoadSettings(const IniFile& ini, CollectionSettings& settings);

enum class SaveSettingsOutcome {
  Saved,                // every key written, "已经保存！" shown
  NoFailureChoice,      // stopped: no failure item selected
  NoReplacementLink,    // stopped after writing qcl=3: the replacement box is empty
  WriteFailed,          // stopped at the first write the disk refused; the message names the file
  InvalidSellerOption,  // nothing written: a seller option is not usable; the message says which
};

// The click handler of "保存配置". Writes in a fixed order and stops at the
// first problem; keys and applied values set before a stop keep their new
// values. Window thread.
SaveSettingsOutcome SaveSettings(CollectionSettings& settings, IniFile& ini, Dialogs& dialogs);

}  // namespace jhc
