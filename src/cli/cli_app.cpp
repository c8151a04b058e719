#include "cli/cli_app.hpp"

#include <filesystem>
#include <system_error>

#include "cli/cli_dialogs.hpp"
#include "cli/cli_run.hpp"
#include "core/desktop.hpp"
#include "session/app_session.hpp"
#include "settings/data_folder.hpp"
#include "settings/startup_config.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

CollectionMode ToCollectionMode(CliMode mode) {
  switch (mode) {
    case CliMode::Shop:
      return CollectionMode::Shop;
    case CliMode::List:
      return CollectionMode::List;
    case CliMode::Single:
      break;
  }
  return CollectionMode::SingleItem;
}

// A path from the command line, made absolute against the working folder so
// the package folder does not depend on where a later step runs.
std::filesystem::path AbsoluteArgPath(const std::string& utf8) {
  std::filesystem::path path(utf8);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

std::string ArgPathGbk(const std::string& utf8) { return PathToGbk(AbsoluteArgPath(utf8)); }

// A terminal has no clipboard or shell to hand things to.
class NoDesktop final : public Desktop {
 public:
  void setClipboardText(const std::string&) override {}

 protected:
  bool launchAddress(const std::string&) override { return false; }
  bool launchFile(const std::string&) override { return false; }
};

}  // namespace

bool NeedsWebEngine(const CliOptions& options) {
  return options.browser == CliBrowser::Web && options.mode != CliMode::Single && !options.addresses.empty();
}

int RunCli(const CliOptions& options, CliEnvironment& env) {
  CliConsole& console = env.console;
  WindowThread& window = env.window;

  if (options.dataDir) {
    const DataDirUse use = UseDataDir(AbsoluteArgPath(*options.dataDir));
    if (!use.ok) {
      console.error("--data-dir: cannot create " + PathToGbk(use.optionsFolder) + ": " + use.error);
      return kExitUsage;
    }
    if (use.created)
      console.error("--data-dir: created " + PathToGbk(use.optionsFolder) +
                    " for options.ini, the category cache and startup.ini");
  }

  const std::filesystem::path configFile =
      options.configFile ? AbsoluteArgPath(*options.configFile) : DefaultStartupConfigPath();
  StartupConfigLoad load = LoadStartupConfig(configFile);
  if (!load.ok()) {
    console.error(load.error.message);
    if (load.error.kind == StartupConfigError::Kind::Unreadable && !options.configFile)
      console.error("give the start-up configuration with --config FILE, or put startup.ini into the data folder " +
                    PathToGbk(DataFolder()) + " (--data-dir DIR)");
    if (options.noArguments) console.errorText(CliUsageText());
    return kExitUsage;
  }
  const StartupConfig& config = *load.config;
  CliDialogs dialogs(console, options.pages);
  NoDesktop desktop;
  AppSession session(SessionSeams{window, dialogs, desktop, SystemClock(), env.browser, env.browserWaitStep, CliDesktopFolder,
                                  [] { return PathToGbk(ProgramFolder()); }, DataFolder()},
                     config);
  session.loadSettings();
  const Subscription echo = session.log().subscribe([&console](std::string_view line) { console.logLine(line); });

  // The package path is judged first, so a refused one costs no listing.
  if (options.outFile && !options.listOnly) {
    dialogs.answerNextFile(ArgPathGbk(*options.outFile));
    if (session.chooseOutputLocation() != OutputChoice::Chosen) return kExitNothingRun;
  }

  if (options.importFile) {
    const std::filesystem::path file = AbsoluteArgPath(*options.importFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      console.error("--import: no list file " + PathToGbk(file));
      return kExitUsage;
    }
    dialogs.answerNextFile(PathToGbk(file));
    if (session.importList().result != ListFileResult::Done) return kExitUsage;
  }

  const CollectionMode mode = ToCollectionMode(options.mode);
  for (const std::string& address : options.addresses) {
    const AddToListOutcome added = session.addToList(Utf8ToGbk(address), mode);
    if (added.result == AddToListResult::PageRangeNotTaken) return kExitUsage;
    if (added.rowsAdded == 0) console.error("no item was added from " + Utf8ToGbk(address));
  }

  if (options.exportFile) {
    dialogs.answerNextFile(ArgPathGbk(*options.exportFile));
    switch (session.exportList().result) {
      case ListFileResult::EmptyList:
        console.error("--export: the item list is empty, nothing was exported");
        break;
      case ListFileResult::Done:
        break;
      case ListFileResult::Cancelled:
      case ListFileResult::Failed:
        return kExitNothingRun;
    }
  }

  if (options.listOnly) {
    console.result(std::string(kItemCountCaption) + session.itemList().countText());
    return kExitPackageWritten;
  }

  return RunBatch(session, dialogs, env);
}

}  // namespace jhc
