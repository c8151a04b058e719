// juhuocang: the desktop program. Lists marketplace items and collects them
// into a Taobao Assistant data package, in the main window.
#include <QApplication>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <variant>

#include "app/desktop_app.hpp"
#include "app/qt_translations.hpp"
#include "collect/pin_first_processor.hpp"
#include "settings/program_language.hpp"
#include "settings/startup_arguments.hpp"
#include "text/message_catalog.hpp"
#include "webengine/web_engine_setup.hpp"

namespace {

// The web engine and Qt talk a lot on standard error; only their warnings
// and failures belong there.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const QByteArray text = message.toLocal8Bit();
  std::fprintf(stderr, "juhuocang: qt: %s\n", text.constData());
}

}  // namespace

// An exception escaping the event loop is a fault; the runtime's abort with its
// text is the report.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  jhc::UseEnvironmentLanguage();
  // Before Qt, the web engine or the accessibility bridge start a thread, so
  // every one inherits the mask; the end of start-up binds again any thread
  // a library started before main.
  if (!jhc::PinProcessToFirstProcessor())
    std::fprintf(stderr, "juhuocang: %s\n", jhc::Tr("the program could not be bound to one processor"));
  // Under a file-size limit a write past it fails with EFBIG and takes the
  // rescue path, instead of the signal ending the program with every row.
  std::signal(SIGXFSZ, SIG_IGN);
  const jhc::StartupArgumentsParse parsed = jhc::ParseStartupArguments(argc, argv);
  if (const auto* error = std::get_if<jhc::StartupArgumentsError>(&parsed)) {
    std::fprintf(stderr, "juhuocang: %s\n%s\n", error->message.c_str(), jhc::Tr("Try 'juhuocang --help'."));
    return 2;
  }
  const jhc::StartupArguments& arguments = std::get<jhc::StartupArguments>(parsed);
  if (arguments.help) {
    std::fputs(jhc::DesktopUsageText(jhc::HelpWidth()).c_str(), stdout);
    return 0;
  }
  if (arguments.version) {
    std::printf("juhuocang %s\n", JHC_VERSION);
    return 0;
  }

  jhc::PrepareWebEngineProcess(false);
  qInstallMessageHandler(QuietQtMessages);
  // Qt must not take our arguments for its own.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("juhuocang"));
  // Task bars and docks find the program's entry and icon by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("juhuocang"));
  const jhc::QtTranslationsLoad translations = jhc::LoadChineseQtTranslations(app);
  if (!translations.missing.isEmpty())
    std::fprintf(
        stderr, "juhuocang: %s\n",
        jhc::TrArgs("Qt's Chinese texts %1 are not in %2: Qt's own dialogs stay in English",
                    {translations.missing.join(QStringLiteral(", ")).toStdString(), translations.folder.toStdString()})
            .c_str());
  // The window hides to the tray; only the exit question ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  jhc::DesktopApp desktop(arguments);
  const int refused = desktop.start();
  if (refused != 0) return refused;
  if (desktop.quitting()) return 0;
  return QApplication::exec();
}
