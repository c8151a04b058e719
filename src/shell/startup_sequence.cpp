#include "shell/startup_sequence.hpp"

#include "shell/tray_tip.hpp"

namespace jhc {

StartupResult RunStartup(StartupWindow& window, SkinHost& skin, ShellModel& shell, Dialogs& dialogs, Waiter& waiter,
                         const StartupInputs& inputs) {
  skin.attachRes(inputs.skinFile, 0, 0, 0);
  skin.setTitleMenuBar(SkinTarget::MainWindow, 1, 22, 0, 15);
  skin.adjustHsv(kStartupHue, kStartupSaturation, kStartupBrightness);

  window.openSplash();
  window.loadAnnouncementPanes();
  window.setSplashLabel(SplashTexts::kConnecting);
  window.processPendingEvents();
  window.setHelpPaneHeight(StartupLayout::kHelpPaneHeight);
  window.setSplashLabel(SplashTexts::kLoadingModules);
  window.setSplashLabel(SplashTexts::kLoadingReservation);
  window.setSplashProgress(65);

  StartupConfigLoad load = inputs.receiveConfig ? inputs.receiveConfig() : StartupConfigLoad{};
  if (!load.ok()) {
    // A configuration that was not given at all says so like one too short.
    const std::string& message =
        load.error.message.empty() ? std::string(kCredentialsRefusedMessage) : load.error.message;
    window.setSplashLabel(kCredentialsRefusedMessage);
    dialogs.messageBox(message, kCredentialsRefusedTitle, MessageButtons::Ok, MessageIcon::Warning);
    window.closeSplash();
    return StartupResult{std::nullopt, kStartupRefusedExitCode};
  }

  shell.enterStartMode();
  window.showChatPicture();
  window.setMainWindowHeight(StartupLayout::kMainWindowHeight);
  window.setPageControlHeight(StartupLayout::kPageControlHeight);
  skin.detachEx(SkinTarget::HeaderStrip);
  window.setSplashProgress(85);
  window.buildNavigationBar();
  window.loadSettings();
  window.installTrayIcon(TrayTip(kMainWindowTitle));
  window.setSplashProgress(100);
  waiter.waitFor(kSplashLinger);
  window.closeSplash();
  window.showMainWindow();
  window.pinToFirstProcessor();
  return StartupResult{std::move(load.config), 0};
}

}  // namespace jhc
