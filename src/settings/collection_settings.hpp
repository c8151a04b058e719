#pragma once
// The settings page "宝贝采集设置" as plain state (every control, with its
// enabled state where it has one) plus the three applied values the
// collection engine reads.
//
// Controls belong to the window thread: the page binds to them and worker
// threads read them at the moment of use through WindowThread::call (see
// ReadLiveOptions). The applied values change only when the settings are
// loaded or saved, on the window thread, and may be read from any thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/signal.hpp"
#include "core/window_thread.hpp"
#include "package/package_layout.hpp"
#include "settings/description_modes.hpp"
#include "settings/output_location.hpp"

namespace jhc {

// Items of the drop-down list "描述图片下载失败处理方式：", in list order; item
// i stands for the PictureFailureMode valued i + 1.
inline constexpr std::array<const char*, 3> kPictureFailureChoices = {"保持不变", "删除图片", "重新下载 仍失败删除"};

// Which piece of state changed, for listeners.
enum class SettingsControl {
  DownloadDescPictures,
  OnlyMarketplacePictures,
  OnlyMarketplacePicturesEnabled,
  PictureFailureChoice,
  LinkMode,
  ReplacementLink,
  RemovePromotionTables,
  CollectCustomSaleProps,
  RemoveSaleProps,
  RemoveSalePropAliases,
  PackageLayout,  // the 4.X / 5.X / current layout radio buttons
  AppliedValues,  // pictureMode, pictureFailureMode or packageVersion
};

// What the collection engine reads from the live controls while it works.
struct LiveOptions {
  LinkMode linkMode = LinkMode::Remove;
  std::string replacementLink;
  bool removePromotionTables = false;
  bool removeSaleProps = false;
  bool removeSalePropAliases = false;
  bool layout4xChecked = false;  // "生成淘宝助理4.X数据" at this moment
};

struct AppliedSettings {
  PictureMode pictureMode = PictureMode::None;
  PictureFailureMode pictureFailureMode = PictureFailureMode::Keep;
  PackageLayout packageVersion = PackageLayout::V5X;
};

class CollectionSettings {
 public:
  using Listener = std::function<void(SettingsControl)>;

  // The design state, before LoadSettings: boxes unchecked, the picture-space
  // box enabled, no failure item selected, links removed, 5.X checked; the
  // applied values as AppliedSettings{} gives them.
  CollectionSettings() = default;
  CollectionSettings(const CollectionSettings&) = delete;
  CollectionSettings& operator=(const CollectionSettings&) = delete;

  // --- controls: window thread only. Setters notify only on a real change.
  bool downloadDescPictures() const { return m_downloadDescPictures; }
  void setDownloadDescPictures(bool checked);
  bool onlyMarketplacePictures() const { return m_onlyMarketplacePictures; }
  void setOnlyMarketplacePictures(bool checked);
  // Set by LoadSettings only; ticking the first box later does not change it.
  bool onlyMarketplacePicturesEnabled() const { return m_onlyMarketplacePicturesEnabled; }
  void setOnlyMarketplacePicturesEnabled(bool enabled);

  // Index into kPictureFailureChoices; nothing when no item is selected.
  std::optional<int> pictureFailureChoice() const { return m_pictureFailureChoice; }
  // Out-of-range indexes select nothing.
  void setPictureFailureChoice(std::optional<int> index);
  // The list's text: the selected item, empty when none is selected.
  std::string pictureFailureChoiceText() const;

  LinkMode linkMode() const { return m_linkMode; }
  void setLinkMode(LinkMode mode);
  const std::string& replacementLink() const { return m_replacementLink; }
  void setReplacementLink(std::string link);

  bool removePromotionTables() const { return m_removePromotionTables; }
  void setRemovePromotionTables(bool checked);
  // Stored and restored only; nothing collects by it.
  bool collectCustomSaleProps() const { return m_collectCustomSaleProps; }
  void setCollectCustomSaleProps(bool checked);
  bool removeSaleProps() const { return m_removeSaleProps; }
  void setRemoveSaleProps(bool checked);
  bool removeSalePropAliases() const { return m_removeSalePropAliases; }
  void setRemoveSalePropAliases(bool checked);

  // The three layout radio buttons ("生成淘宝助理4.X数据", "生成淘宝助理5.X数据",
  // "生成淘宝助理新版数据"): exactly one is checked.
  PackageLayout checkedLayout() const { return m_checkedLayout; }
  bool layout4xChecked() const { return m_checkedLayout == PackageLayout::V4X; }
  void setCheckedLayout(PackageLayout layout);

  // The live options in one read (window thread).
  LiveOptions liveOptions() const;

  // --- applied values: read from any thread; set on the window thread by
  // LoadSettings and SaveSettings.
  PictureMode pictureMode() const { return m_pictureMode.load(); }
  PictureFailureMode pictureFailureMode() const { return m_pictureFailureMode.load(); }
  PackageLayout packageVersion() const { return m_packageVersion.load(); }
  AppliedSettings applied() const;
  void setPictureMode(PictureMode mode);
  void setPictureFailureMode(PictureFailureMode mode);
  void setPackageVersion(PackageLayout version);

  [[nodiscard]] Subscription subscribe(Listener listener) { return m_changed.connect(std::move(listener)); }

 private:
  template <class T>
  void change(T& field, T value, SettingsControl control);
  void notify(SettingsControl control);

  bool m_downloadDescPictures = false;
  bool m_onlyMarketplacePictures = false;
  bool m_onlyMarketplacePicturesEnabled = true;
  std::optional<int> m_pictureFailureChoice;
  LinkMode m_linkMode = LinkMode::Remove;
  std::string m_replacementLink;
  bool m_removePromotionTables = false;
  bool m_collectCustomSaleProps = false;
  bool m_removeSaleProps = false;
  bool m_removeSalePropAliases = false;
  PackageLayout m_checkedLayout = PackageLayout::V5X;

  std::atomic<PictureMode> m_pictureMode{AppliedSettings{}.pictureMode};
  std::atomic<PictureFailureMode> m_pictureFailureMode{AppliedSettings{}.pictureFailureMode};
  std::atomic<PackageLayout> m_packageVersion{AppliedSettings{}.packageVersion};

  Signal<SettingsControl> m_changed;
};

// From any thread: the live options as the window thread sees them now.
// Falls back to the design-state options when the window thread has shut down.
LiveOptions ReadLiveOptions(WindowThread& window, const CollectionSettings& settings);

}  // namespace jhc
