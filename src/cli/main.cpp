// juhuocang-cli: lists marketplace items and collects them into a Taobao
// Assistant data package, from a terminal.
//
// The same file makes two programs. juhuocang-cli itself carries no web
// engine: a run that must read shop or list pages with the engine hands
// itself over (exec, same arguments) to juhuocang-cli-web beside it, built
// with JHC_CLI_WEB_ENGINE. Runs from a list file or through the plain fetch
// never load the engine's libraries.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <filesystem>
#include <system_error>
#include <vector>

#if JHC_CLI_WEB_ENGINE
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QtGlobal>

#include "webengine/offscreen_browser.hpp"
#include "webengine/qt_window_thread.hpp"
#include "webengine/web_engine_setup.hpp"
#endif
#include "cli/cli_app.hpp"
#include "cli/cli_console.hpp"
#include "cli/cli_options.hpp"
#include "collect/pin_first_processor.hpp"
#include "core/queue_window_thread.hpp"
#include "settings/program_language.hpp"
#include "text/message_catalog.hpp"

namespace {

#if JHC_CLI_WEB_ENGINE
// The engine and Qt talk a lot on standard error; in a terminal program only
// their real failures belong there.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  const QByteArray text = message.toLocal8Bit();
  std::fprintf(stderr, "juhuocang-cli: qt: %s\n", text.constData());
}

// A test seam: the length of one step of a browser read (200 ms for real).
std::optional<std::chrono::milliseconds> BrowserStepOverride() {
  const char* value = std::getenv("JHC_CLI_BROWSER_STEP_MS");
  if (value == nullptr || *value == 0) return std::nullopt;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  if (end == value || *end != 0 || ms < 0 || ms > 1000) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

int RunWithWebEngine(char* argv0, const jhc::CliOptions& options, jhc::CliConsole& console) {
  jhc::PrepareWebEngineProcess(true);
  qInstallMessageHandler(QuietQtMessages);
  // Qt must not take our arguments for its own.
  int qtArgc = 1;
  char* qtArgv[] = {argv0, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  int code = 0;
  {
    jhc::QtWindowThread window;
    jhc::OffscreenBrowser browser;
    std::function<void(std::chrono::milliseconds)> step;
    if (const auto length = BrowserStepOverride()) {
      step = [&window, length = *length](std::chrono::milliseconds) {
        window.processPendingEvents();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(length.count()), &loop, &QEventLoop::quit);
        loop.exec();
      };
    }
    jhc::CliEnvironment env{console,
                            window,
                            [&window](const std::function<bool()>& done) { window.runUntil(done); },
                            &browser.browser(),
                            step,
                            [](const std::string& hostPort) { jhc::UseProxyForBrowsers(hostPort); }};
    code = jhc::RunCli(options, env);
    window.shutdown();
  }
  return code;
}
#else
// The web-engine program beside this one, found through our own file, never
// through PATH; on success this does not return.
int HandOverToWebEngine(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path web = self.parent_path() / "juhuocang-cli-web";
  if (!ec) ::execv(web.c_str(), argv);
  const std::string text = jhc::TrArgs(
      "shop and list pages need the web engine program %1, which cannot be started; read them with --browser "
      "fetch instead",
      {web.string()});
  std::fprintf(stderr, "juhuocang-cli: %s\n", text.c_str());
  return jhc::kExitUsage;
}
#endif

}  // namespace

static int RunMain(int argc, char** argv) {
  const jhc::CliParseResult parsed = jhc::ParseCliArguments(argc, argv);
  if (const auto* error = std::get_if<jhc::CliUsageError>(&parsed)) {
    std::fprintf(stderr, "juhuocang-cli: %s\n%s\n", error->message.c_str(), jhc::Tr("Try 'juhuocang-cli --help'."));
    return jhc::kExitUsage;
  }
  const jhc::CliOptions& options = std::get<jhc::CliOptions>(parsed);
  if (options.help) {
    std::fputs(jhc::CliUsageText(jhc::HelpWidth()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("juhuocang-cli %s\n", JHC_VERSION);
    return 0;
  }

  jhc::CliConsole console(stdout, stderr, options.quiet, isatty(STDERR_FILENO) == 1);

  if (!jhc::NeedsWebEngine(options)) {
    jhc::QueueWindowThread window;
    jhc::CliEnvironment env{console,
                            window,
                            [&window](const std::function<bool()>& done) {
                              while (!window.runUntil(done, std::chrono::hours(1))) {
                              }
                            },
                            nullptr,
                            {},
                            {}};
    return jhc::RunCli(options, env);
  }

#if JHC_CLI_WEB_ENGINE
  return RunWithWebEngine(argv[0], options, console);
#else
  return HandOverToWebEngine(argv);
#endif
}

int main(int argc, char** argv) {
  jhc::UseEnvironmentLanguage();
  // Before any thread starts, so every one inherits the mask; a hand-over to
  // the web-engine program keeps it across exec.
  if (!jhc::PinProcessToFirstProcessor())
    std::fprintf(stderr, "juhuocang-cli: %s\n", jhc::Tr("the program could not be bound to one processor"));
  // Under a file-size limit a write past it fails with EFBIG and takes the
  // rescue path, instead of the signal ending the program with every row.
  std::signal(SIGXFSZ, SIG_IGN);
  // Nothing is meant to throw this far; if something does, the user gets its
  // text instead of an abort.
  try {
    return RunMain(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "juhuocang-cli: %s\n", jhc::TrArgs("internal error: %1", {e.what()}).c_str());
    return jhc::kExitNothingRun;
  }
}
