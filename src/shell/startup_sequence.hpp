#pragma once
// The start-up sequence from a created, still hidden main window to the
// visible one, as a driver over what the window does. The window implements
// StartupWindow; the order of the calls is the driver's alone.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "core/dialogs.hpp"
#include "settings/startup_config.hpp"
#include "shell/shell_model.hpp"
#include "shell/skin_host.hpp"

namespace jhc {

struct SplashTexts {
  static constexpr const char* kConnecting = "正在连接服务器--";
  static constexpr const char* kLoadingModules = "正在加载软件功能模块--";
  static constexpr const char* kLoadingReservation = "正在加载预定信息--";
};

struct StartupLayout {
  static constexpr int kMainWindowHeight = 700;
  static constexpr int kPageControlHeight = 466;
  static constexpr int kHelpPaneHeight = 440;
};

// The skin's tint at start-up; the stored slider values stay 0.
inline constexpr int kStartupHue = 180;
inline constexpr int kStartupSaturation = -14;
inline constexpr int kStartupBrightness = 10;

inline constexpr std::chrono::milliseconds kSplashLinger{300};

// A refused start ends the program with the code the CLI gives for a
// configuration it cannot use.
inline constexpr int kStartupRefusedExitCode = 2;

// Waits while the window stays alive (tests answer at once).
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void waitFor(std::chrono::milliseconds duration) = 0;
};

class StartupWindow {
 public:
  virtual ~StartupWindow() = default;
  virtual void openSplash() = 0;
  virtual void setSplashLabel(std::string_view text) = 0;  // GBK
  virtual void setSplashProgress(int percent) = 0;
  virtual void closeSplash() = 0;
  virtual void processPendingEvents() = 0;
  // Points the help pane and the right-column pane at their pages; start-up
  // does not wait for them.
  virtual void loadAnnouncementPanes() = 0;
  virtual void setHelpPaneHeight(int height) = 0;
  virtual void showChatPicture() = 0;
  virtual void setMainWindowHeight(int height) = 0;
  virtual void setPageControlHeight(int height) = 0;
  virtual void buildNavigationBar() = 0;
  virtual void loadSettings() = 0;
  virtual void installTrayIcon(std::string_view tip) = 0;  // GBK
  virtual void showMainWindow() = 0;
  virtual void pinToFirstProcessor() = 0;
};

struct StartupInputs {
  std::span<const std::byte> skinFile;
  // Receives the start-up configuration (read once).
  std::function<StartupConfigLoad()> receiveConfig;
};

struct StartupResult {
  std::optional<StartupConfig> config;  // set when the main window is shown
  int exitCode = 0;                     // the program's code when refused
  bool started() const { return config.has_value(); }
};

// Runs the sequence. A configuration that cannot be used (unreadable, wrong,
// or with fewer than two credential pairs) is shown in the splash label and a
// message box titled "提示"; the main window is then never shown.
StartupResult RunStartup(StartupWindow& window, SkinHost& skin, ShellModel& shell, Dialogs& dialogs, Waiter& waiter,
                         const StartupInputs& inputs);

}  // namespace jhc
