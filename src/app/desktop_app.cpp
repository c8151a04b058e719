#include "app/desktop_app.hpp"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.hpp"
#include "app/package_preview_window.hpp"
#include "app/quit_signals.hpp"
#include "app/running_instance.hpp"
#include "app/seller_options_section.hpp"
#include "app/settings_page.hpp"
#include "app/skin/qt_skin_host.hpp"
#include "app/tray_icon.hpp"
#include "app/widgets/completion_window_widget.hpp"
#include "app/widgets/exit_confirmation_window.hpp"
#include "app/widgets/login_window.hpp"
#include "app/widgets/navigation_bar_widget.hpp"
#include "app/widgets/pictures.hpp"
#include "app/widgets/qt_desktop.hpp"
#include "app/widgets/qt_dialogs.hpp"
#include "app/widgets/service_check_window.hpp"
#include "app/widgets/splash_window.hpp"
#include "collect/pin_first_processor.hpp"
#include "qt/desktop_folder.hpp"
#include "qt/qt_text.hpp"
#include "session/app_session.hpp"
#include "settings/data_folder.hpp"
#include "settings/data_folder_lock.hpp"
#include "settings/settings_field.hpp"
#include "settings/startup.hpp"
#include "shell/run_status.hpp"
#include "shell/skin_sliders.hpp"
#include "shell/startup_sequence.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "webengine/browser_cookie_sync.hpp"
#include "webengine/extra_ca_trust.hpp"
#include "webengine/qt_window_thread.hpp"
#include "webengine/web_engine_browser.hpp"
#include "webengine/web_engine_setup.hpp"

namespace jhc {
namespace {

// Waits while the window keeps handling its events.
void WaitWithEvents(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(duration);
  loop.exec();
}

// How long a refused start waits for the running program to answer its knock.
constexpr std::chrono::milliseconds kRaiseAnswerTimeout{3000};

class EventLoopWaiter final : public Waiter {
 public:
  void waitFor(std::chrono::milliseconds duration) override { WaitWithEvents(duration); }
};

// A test seam: the length of one step of a browser read (200 ms for real),
// so an end-to-end run keeps the order of the waits without their length.
std::function<void(std::chrono::milliseconds)> BrowserStepOverride(WindowThread& window) {
  const char* value = std::getenv("JHC_BROWSER_STEP_MS");
  if (value == nullptr || *value == 0) return {};
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  if (end == value || *end != 0 || ms < 0 || ms > 1000) return {};
  return [&window, ms](std::chrono::milliseconds) {
    window.processPendingEvents();
    WaitWithEvents(std::chrono::milliseconds(ms));
  };
}

// The exit question is asked over whatever window is in front at the time.
class ExitAsker final : public ExitQuestion {
 public:
  ExitAnswer askExit() override { return QtExitQuestion(parent).askExit(); }
  QWidget* parent = nullptr;
};

}  // namespace

struct DesktopApp::Parts final : public StartupWindow {
  StartupArguments arguments;
  QtWindowThread window;
  QWebEngineProfile profile;
  BrowserCookieSync cookieSync{profile.cookieStore(), ProcessCookieJar()};
  QtDialogs dialogs;
  QtDesktop desktop;
  ExitAsker exitQuestion;
  ShellModel shell{exitQuestion};
  QtSkinHost skin{[this](SkinTarget target) -> QWidget* {
    if (!main) return nullptr;
    return target == SkinTarget::MainWindow ? static_cast<QWidget*>(main.get()) : main->headerStrip();
  }};
  SkinSliders sliders{skin};
  EventLoopWaiter waiter;
  std::unique_ptr<SplashWindow> splash;
  DataFolderLock dataFolderLock;
  // A refused second start on the folder asks through it for the window.
  RaiseListener raiseListener;
  // The main window has been shown once: before that a knock has nothing to bring forward.
  bool mainShown = false;
  bool quitting = false;
  // SIGTERM and SIGHUP end the program as "退出" does, from the start on.
  QuitSignals quitSignals;

  // Made once the start-up configuration has been taken.
  std::unique_ptr<ExtraCaTrust> caTrust;
  std::unique_ptr<QWebEnginePage> readerPage;
  std::unique_ptr<WebEngineBrowser> pageBrowser;
  std::unique_ptr<AppSession> session;
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<NavigationBarWidget> navigationBar;
  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<CompletionWindowWidget> completion;
  std::unique_ptr<ServiceCheckWindow> serviceCheck;
  RunStatus runStatus{SystemClock()};
  std::vector<Subscription> subscriptions;

  explicit Parts(const StartupArguments& args) : arguments(args) {
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &quitSignals, [this] { quit(); });
    // No storage name: off the record, so the process jar is the one place
    // cookies are kept.
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  }

  ~Parts() override {
    // The windows go before the session whose models they show.
    serviceCheck.reset();
    completion.reset();
    tray.reset();
    navigationBar.reset();
    main.reset();
    session.reset();
    pageBrowser.reset();
    readerPage.reset();
    caTrust.reset();
  }

  void build(const Startup& startup) {
    const StartupConfig& config = *startup.load.config;
    caTrust = std::make_unique<ExtraCaTrust>(config.caFile);
    readerPage = std::make_unique<QWebEnginePage>(&profile);
    caTrust->watch(readerPage.get());
    pageBrowser = std::make_unique<WebEngineBrowser>(readerPage.get());
    session = std::make_unique<AppSession>(
        SessionSeams{window, dialogs, desktop, SystemClock(), pageBrowser.get(), BrowserStepOverride(window),
                     DesktopFolderGbk, [] { return PathToGbk(CacheFolder()); }, startup.dataFolder,
                     startup.ownPagesFolder,
                     [this](std::function<void()> task) { QTimer::singleShot(1000, &quitSignals, std::move(task)); },
                     startup.places},
        config);
    AppSession& s = *session;
    // The embedded browsers take the same proxy as the requests.
    if (!config.proxy.empty()) UseProxyForBrowsers(config.proxy);
    main = std::make_unique<MainWindow>(
        MainWindowModels{s.itemList(), s.log(), s.settings(), s.outputLocation(), s.runControls()}, &profile,
        readerPage.get());
    main->setWindowIcon(ProgramIcon());
    for (QWebEngineView* pane : {main->helpPane(), main->sidePane()})
      if (pane != nullptr) caTrust->watch(pane->page());
    dialogs = QtDialogs(main.get());
    exitQuestion.parent = main.get();
    tray = std::make_unique<TrayIcon>(*main, ProgramIcon());
    completion = std::make_unique<CompletionWindowWidget>(s.completion(), desktop, main.get());
    main->addSettingsSection(new SellerOptionsSection(s.sellerOptions()));
    runStatus.watch(s);
    subscriptions.push_back(runStatus.subscribe([this](const RunStatusState& state) {
      main->showRunStatus(state);
      tray->setTip(runStatus.trayTip(kMainWindowTitle));
    }));
    bindShell();
    bindSliders();
    bindCommands();
    QObject::connect(&raiseListener, &RaiseListener::raiseRequested, main.get(), [this] {
      if (mainShown) tray->restoreWindow();
    });
    // Without the socket a second start is still refused, only without
    // bringing this window forward.
    if (!raiseListener.listen(startup.dataFolder))
      std::fprintf(stderr, "juhuocang: a second start cannot bring this window forward: %s\n",
                   qPrintable(raiseListener.errorText()));
  }

  void bindShell() {
    subscriptions.push_back(shell.subscribe([this](const ShellState& state) { showShell(state); }));
    subscriptions.push_back(shell.subscribeQuit([this] { quit(); }));
    QObject::connect(main->addressBox(), &QLineEdit::textChanged, main.get(), [this](const QString& text) {
      const std::string gbk = GbkText(text);
      if (gbk != shell.state().addressText) shell.setAddressText(gbk);
    });
    QObject::connect(main.get(), &MainWindow::addressPressed, main.get(), [this] { shell.pressAddressBox(); });
    QObject::connect(main.get(), &MainWindow::addressLeft, main.get(), [this] { shell.addressFocusLost(); });
    QObject::connect(main.get(), &MainWindow::functionMenuCommand, main.get(),
                     [this](NavigationCommand command) { shell.run(command); });
    QObject::connect(main.get(), &MainWindow::exitRequested, main.get(), [this] { shell.confirmExit(); });
    QObject::connect(tray.get(), &TrayIcon::exitRequested, main.get(), [this] { shell.confirmExit(); });
    showShell(shell.state());
  }

  void quit() {
    // The seller may have asked for the list to wait for the next start.
    if (session) session->keepListForNextStart();
    // An exit during start-up ends only the start-up's own waits; the main
    // loop, not yet running, must not start then.
    quitting = true;
    // quit() would first ask every window to close, and the main window refuses.
    QApplication::exit(0);
  }

  void showShell(const ShellState& state) {
    main->setBanner(RenderPicture(BannerPath(state.banner), QSize(695, 38)), QtText(state.bannerText));
    main->setAddressLabel(QtText(state.addressLabel));
    main->setAddressText(QtText(state.addressText));
    main->showPage(state.page);
  }

  void bindSliders() {
    for (int i = 0; i < 3; ++i) {
      const SkinSliderSetting& setting = SkinSliderTable()[static_cast<std::size_t>(i)];
      main->setSlider(i, setting.minimum, setting.maximum, setting.start, QtText(setting.accessibleName));
    }
    QObject::connect(main.get(), &MainWindow::sliderReleased, main.get(), [this](int index, int position) {
      sliders.release(SkinSliderTable()[static_cast<std::size_t>(index)].slider, position);
    });
  }

  void bindCommands() {
    AppSession& s = *session;
    MainWindow* w = main.get();
    QObject::connect(w, &MainWindow::addToListRequested, w,
                     [this, &s] { s.addToList(GbkText(main->addressText()), shell.mode()); });
    QObject::connect(w, &MainWindow::changeOutputRequested, w, [&s] { s.chooseOutputLocation(); });
    QObject::connect(w, &MainWindow::generateRequested, w, [&s] { s.generatePackage(); });
    QObject::connect(w, &MainWindow::pauseRequested, w, [&s] { s.pauseResume(); });
    QObject::connect(w, &MainWindow::stopRequested, w, [&s] { s.stopRun(); });
    QObject::connect(w, &MainWindow::deleteRequested, w, [&s] { s.deleteSelected(); });
    QObject::connect(w, &MainWindow::clearRequested, w, [&s] { s.clearList(); });
    QObject::connect(w, &MainWindow::importRequested, w, [&s] { s.importList(); });
    QObject::connect(w, &MainWindow::exportRequested, w, [&s] { s.exportList(); });
    QObject::connect(w->settingsPage(), &SettingsPage::saveRequested, w, [&s, w] {
      // After a refusal's message the seller is taken to the field it names.
      if (const auto field = RefusedField(s.saveSettings(), s.sellerOptions().values()))
        w->settingsPage()->showField(*field);
    });
    QObject::connect(w->settingsPage(), &SettingsPage::checkServicesRequested, w, [this, &s] {
      if (!serviceCheck)
        serviceCheck = std::make_unique<ServiceCheckWindow>(
            [config = s.config()] { return CheckServices(config, ServiceCheckOptions{}); }, main.get());
      serviceCheck->start();
    });
    QObject::connect(w, &MainWindow::chatRequested, w, [&s] { s.openPage(OwnPage::Chat); });
    QObject::connect(w, &MainWindow::loginRequested, w, [this, &s] {
      LoginWindow login(&profile, s.config().endpoints.marketplaceLoginHost, main.get());
      caTrust->watch(login.browser()->page());
      login.exec();
    });
    QObject::connect(w, &MainWindow::listMenuRequested, w, [this](const QPoint& at) { openListMenu(at); });
    QObject::connect(completion.get(), &CompletionWindowWidget::viewPackageRequested, w,
                     [this](const std::string& csv) { openPreview(csv); });
    QObject::connect(w, &MainWindow::openPackageRequested, w, [this, &s] {
      if (const auto csv = s.choosePackageFile()) openPreview(*csv);
    });
  }

  // A preview window of its own per package; it goes when closed.
  void openPreview(const std::string& csvGbk) {
    PackageCheckOptions options;
    options.windowsFolder = session->sellerOptions().values().portableFolder;
    auto* preview = new PackagePreviewWindow(GbkToPath(csvGbk), options, main.get());
    preview->setWindowIcon(ProgramIcon());
    preview->show();
    preview->raise();
    preview->activateWindow();
  }

  void openListMenu(const QPoint& at) {
    QMenu menu(QtText(kListMenuTitle), main.get());
    for (const ListMenuEntry& entry : kListMenu) {
      if (*entry.caption == 0) {
        menu.addSeparator();
        continue;
      }
      QAction* action = menu.addAction(QtText(entry.caption));
      action->setData(static_cast<int>(entry.command));
    }
    if (const QAction* chosen = menu.exec(at)) runListCommand(static_cast<ListMenuCommand>(chosen->data().toInt()));
  }

  void runListCommand(ListMenuCommand command) {
    AppSession& s = *session;
    switch (command) {
      case ListMenuCommand::OpenInBrowser:
        s.openItemInBrowser();
        break;
      case ListMenuCommand::OpenInSpreadsheet:
        s.openListInExcel();
        break;
      case ListMenuCommand::CopyAddress:
        s.copyItemAddress();
        break;
      case ListMenuCommand::CopyName:
        s.copyItemName();
        break;
      case ListMenuCommand::DeleteSelected:
        s.deleteSelected();
        break;
      case ListMenuCommand::None:
        break;
    }
  }

  // --- StartupWindow
  void openSplash() override {
    splash = std::make_unique<SplashWindow>();
    splash->show();
  }
  void setSplashLabel(std::string_view text) override {
    if (splash) splash->setLabel(text);
  }
  void setSplashProgress(int percent) override {
    if (splash) splash->setProgress(percent);
  }
  void closeSplash() override {
    if (!splash) return;
    splash->close();
    splash.reset();
  }
  void processPendingEvents() override { window.processPendingEvents(); }
  void loadAnnouncementPanes() override {
    if (!main) return;
    const auto load = [](QWebEngineView* pane, const PageSource& page) {
      if (pane == nullptr) return;
      if (IsOpenableAddress(page.address))
        pane->load(QUrl(QtText(page.address)));
      else if (page.address.empty() && !page.file.empty())
        pane->load(QUrl::fromLocalFile(QString::fromStdString(page.file.string())));
    };
    load(main->helpPane(), session->page(OwnPage::Help));
    load(main->sidePane(), session->page(OwnPage::Notice));
  }
  void setHelpPaneHeight(int height) override {
    if (main) main->setHelpPaneHeight(height);
  }
  void showChatPicture() override { main->setChatPicture(RenderPicture(Picture::ChatButton, QSize(90, 22))); }
  void setMainWindowHeight(int height) override { main->setWindowHeight(height); }
  void setPageControlHeight(int height) override { main->setPageControlHeight(height); }
  void buildNavigationBar() override {
    navigationBar = std::make_unique<NavigationBarWidget>(shell.navigationBar(), main->headerStrip());
    navigationBar->setGeometry(main->headerStrip()->rect());
    navigationBar->show();
    QObject::connect(main.get(), &MainWindow::activationChanged, navigationBar.get(),
                     [bar = navigationBar.get()] { bar->update(); });
  }
  void loadSettings() override {
    session->loadSettings();
    session->restoreKeptList();
  }
  void installTrayIcon(std::string_view tip) override { tray->install(tip); }
  void showMainWindow() override {
    main->show();
    mainShown = true;
  }
  void pinToFirstProcessor() override { PinProcessToFirstProcessor(); }
};

DesktopApp::DesktopApp(const StartupArguments& arguments, QObject* parent)
    : QObject(parent), m_parts(std::make_unique<Parts>(arguments)) {}

DesktopApp::~DesktopApp() = default;

bool DesktopApp::quitting() const { return m_parts->quitting; }

int DesktopApp::start() {
  Parts& p = *m_parts;
  // The configuration is read before the window is made: the window's panes
  // and the session need it. Start-up shows a refusal in its own order.
  Startup startup = LoadStartup(p.arguments);
  // One program at a time on a data folder: a second would overwrite the
  // first one's kept list and options.
  if (startup.load.ok() && p.dataFolderLock.take(startup.dataFolder) == DataFolderLockResult::InUse) {
    // The seller most likely looks for the window already open: it comes forward first.
    const RaiseAnswer raised = AskRunningProgramToRaise(startup.dataFolder, kRaiseAnswerTimeout);
    if (raised == RaiseAnswer::NoAnswer)
      std::fprintf(stderr, "juhuocang: the program holding the data folder did not bring its window forward\n");
    const std::string message = kDataFolderInUseMessage + PathToGbk(startup.dataFolder);
    std::fprintf(stderr, "juhuocang: %s\n", GbkToUtf8(message).c_str());
    p.dialogs.messageBox(message, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Warning);
    return kStartupRefusedExitCode;
  }
  if (startup.load.ok()) {
    p.build(startup);
  } else {
    // The message box shows the same text; standard error keeps it for a start from a terminal.
    startup.load.error.message = StartupRefusalText(startup, FindStartupExample());
    std::string text = GbkToUtf8(startup.load.error.message);
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
    std::fprintf(stderr, "juhuocang: %s\n", text.c_str());
  }
  StartupInputs inputs;
  inputs.receiveConfig = [&startup] { return startup.load; };
  inputs.skinFile = EmbeddedSkinFileBytes();
  const StartupResult result = RunStartup(p, p.skin, p.shell, p.dialogs, p.waiter, inputs);
  return result.started() ? 0 : result.exitCode;
}

}  // namespace jhc
