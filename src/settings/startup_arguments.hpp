#pragma once
// The desktop program's command line, "juhuocang [-c FILE] [-d DIR]": where
// the start-up configuration and the data folder are. The two options mean
// what juhuocang-cli's -c and -d mean and are described by the same lines of
// help. Texts stay as the terminal gave them (UTF-8).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/option_table.hpp"
#include "text/message_catalog.hpp"

namespace jhc {

// What the two options do, shared by both programs' --help.
inline constexpr const char* kConfigOptionHelp =
    NoTr("start-up configuration (default: startup.ini in the data folder)");
inline constexpr const char* kDataDirOptionHelp = NoTr(
    "the folder that holds options/ (options.ini, the default startup.ini, and for this folder also the "
    "category cache and the run logs); options/ is created when missing");

struct StartupArguments {
  std::optional<std::string> configFile;
  std::optional<std::string> dataDir;
  bool help = false;
  bool version = false;
};

struct StartupArgumentsError {
  std::string message;  // says what to fix
};

using StartupArgumentsParse = std::variant<StartupArguments, StartupArgumentsError>;

// The rows of -c/--config and -d/--data-dir, which fill arguments; both
// programs start their option table with them.
std::vector<OptionRow> StartupFolderRows(StartupArguments& arguments);
// The rows of -h/--help and --version, which both programs end with.
std::vector<OptionRow> HelpAndVersionRows(StartupArguments& arguments);

// Accepts "-c FILE", "-cFILE", "--config FILE", "--config=FILE" (and the same
// for -d/--data-dir), "-h"/"--help" and "--version". A later repeat replaces
// the earlier value; anything else is refused.
StartupArgumentsParse ParseStartupArguments(const std::vector<std::string>& arguments);
StartupArgumentsParse ParseStartupArguments(int argc, const char* const* argv);

// The --help text of the desktop program.
std::string DesktopUsageText(std::size_t width = 80);

}  // namespace jhc
