#include "app/desktop_app.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>

#include "app/browser/browser_cookie_sync.hpp"
#include "app/browser/qt_window_thread.hpp"
#include "app/browser/web_engine_browser.hpp"
#include "app/main_window.hpp"
#include "app/qt_text.hpp"
#include "app/tray_icon.hpp"
#include "collect/completion_window.hpp"
#include "collect/pin_first_processor.hpp"
#include "settings/data_folder.hpp"
#include "settings/ini_file.hpp"
#include "settings/settings_file.hpp"
#include "shell/skin_sliders.hpp"
#include "shell/startup_sequence.hpp"

namespace jhc {
namespace {

std::filesystem::path AbsolutePath(const std::string& utf8) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), ec);
  return ec ? std::filesystem::path(utf8) : absolute.lexically_normal();
}

// Waits while the window keeps handling its events.
class EventLoopWaiter final : public Waiter {
 public:
  void waitFor(std::chrono::milliseconds duration) override {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

// Until the exit confirmation window is in place: the same question in a message box.
class MessageBoxExitQuestion final : public ExitQuestion {
 public:
  explicit MessageBoxExitQuestion(QWidget*& parent) : m_parent(parent) {}
  ExitAnswer askExit() override {
    QMessageBox box(QMessageBox::Question, QtText("退出程序？"), QtText("你是否确定退出程序！"), QMessageBox::NoButton,
                    m_parent);
    QPushButton* confirm = box.addButton(QtText("确 定"), QMessageBox::AcceptRole);
    box.addButton(QtText("取 消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == confirm ? ExitAnswer::Confirm : ExitAnswer::Cancel;
  }

 private:
  QWidget*& m_parent;
};

QString BannerResource(BannerPicture picture) {
  switch (picture) {
    case BannerPicture::SingleMode:
      return QStringLiteral(":/pictures/banner-single.svg");
    case BannerPicture::ListMode:
      return QStringLiteral(":/pictures/banner-list.svg");
    case BannerPicture::ShopMode:
      return QStringLiteral(":/pictures/banner-shop.svg");
    case BannerPicture::Settings:
      return QStringLiteral(":/pictures/banner-settings.svg");
    case BannerPicture::Help:
      return QStringLiteral(":/pictures/banner-help.svg");
    case BannerPicture::None:
      break;
  }
  return {};
}

}  // namespace

struct DesktopApp::Parts : public StartupWindow {
  StartupArguments arguments;
  QtWindowThread window;
  QWebEngineProfile profile;
  BrowserCookieSync cookieSync{profile.cookieStore(), ProcessCookieJar()};

  ItemList list;
  OperationLog log{window};
  CollectionSettings settings;
  OutputLocation output;
  RunControls controls;

  QWidget* dialogParent = nullptr;
  MessageBoxExitQuestion exitQuestion{dialogParent};
  ShellModel shell{exitQuestion};
  NullSkinHost skin;
  SkinSliders sliders{skin};
  EventLoopWaiter waiter;
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<WebEngineBrowser> pageBrowser;
  std::optional<StartupConfig> config;
  Subscription shellSubscription;
  Subscription quitSubscription;

  explicit Parts(const StartupArguments& args) : arguments(args) {
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    main = std::make_unique<MainWindow>(MainWindowModels{list, log, settings, output, controls}, &profile);
    dialogParent = main.get();
    pageBrowser = std::make_unique<WebEngineBrowser>(main->hiddenBrowser()->page());
    tray = std::make_unique<TrayIcon>(*main, QIcon(QStringLiteral(":/pictures/program.svg")));
    bindShell();
    bindSliders();
  }

  void bindShell() {
    shellSubscription = shell.subscribe([this](const ShellState& state) { showShell(state); });
    quitSubscription = shell.subscribeQuit([] { QApplication::quit(); });
    QObject::connect(main->addressBox(), &QLineEdit::textEdited, main.get(),
                     [this](const QString& text) { shell.setAddressText(GbkText(text)); });
    QObject::connect(main.get(), &MainWindow::addressPressed, main.get(), [this] { shell.pressAddressBox(); });
    QObject::connect(main.get(), &MainWindow::addressLeft, main.get(), [this] { shell.addressFocusLost(); });
    QObject::connect(main.get(), &MainWindow::functionMenuCommand, main.get(),
                     [this](NavigationCommand command) { shell.run(command); });
    QObject::connect(main.get(), &MainWindow::exitRequested, main.get(), [this] { shell.confirmExit(); });
    QObject::connect(tray.get(), &TrayIcon::exitRequested, main.get(), [this] { shell.confirmExit(); });
    showShell(shell.state());
  }

  void showShell(const ShellState& state) {
    main->setBanner(BannerResource(state.banner), QtText(state.bannerText));
    main->setAddressLabel(QtText(state.addressLabel));
    main->setAddressText(QtText(state.addressText));
    main->showPage(state.page);
  }

  void bindSliders() {
    for (int i = 0; i < 3; ++i) {
      const SkinSliderSpec& spec = SkinSliderTable()[static_cast<std::size_t>(i)];
      main->setSlider(i, spec.minimum, spec.maximum, spec.start, QtText(spec.accessibleName));
    }
    QObject::connect(main.get(), &MainWindow::sliderReleased, main.get(), [this](int index, int position) {
      sliders.release(SkinSliderTable()[static_cast<std::size_t>(index)].slider, position);
    });
  }

  // --- StartupWindow
  void openSplash() override {}
  void setSplashLabel(std::string_view) override {}
  void setSplashProgress(int) override {}
  void closeSplash() override {}
  void processPendingEvents() override { window.processPendingEvents(); }
  void loadAnnouncementPanes() override {}
  void setHelpPaneHeight(int height) override { main->setPageHeights(466, height); }
  void showChatPicture() override { main->setChatPicture(QStringLiteral(":/pictures/chat.svg")); }
  void setMainWindowHeight(int height) override { main->resize(main->width(), height); }
  void setPageControlHeight(int height) override { main->setPageHeights(height, 440); }
  void buildNavigationBar() override {}
  void loadSettings() override { LoadSettings(IniFile(OptionsIniPath()), settings); }
  void installTrayIcon(std::string_view tip) override { tray->install(tip); }
  void showMainWindow() override { main->show(); }
  void pinToFirstProcessor() override { PinProcessToFirstProcessor(); }
};

DesktopApp::DesktopApp(const StartupArguments& arguments, QObject* parent)
    : QObject(parent), m_parts(std::make_unique<Parts>(arguments)) {}

DesktopApp::~DesktopApp() = default;

int DesktopApp::start() {
  Parts& p = *m_parts;
  if (p.arguments.dataDir) UseDataDir(AbsolutePath(*p.arguments.dataDir));
  const std::filesystem::path configFile =
      p.arguments.configFile ? AbsolutePath(*p.arguments.configFile) : DefaultStartupConfigPath();
  StartupInputs inputs;
  inputs.receiveConfig = [configFile] { return LoadStartupConfig(configFile); };
  (void)inputs;
  return 0;
}

}  // namespace jhc
