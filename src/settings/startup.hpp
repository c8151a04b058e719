#pragma once
// How both programs start: the data folder (after -d/--data-dir), then the
// start-up configuration (-c/--config or the data folder's startup.ini).
// The paths come from the terminal as UTF-8, are made absolute against the
// working folder once and kept in both forms the programs need.
#include <filesystem>
#include <string>

#include "settings/data_folder.hpp"
#include "settings/startup_arguments.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

enum class StartupRefusal {
  None,
  DataDir,        // --data-dir: DIR/options is not there and cannot be made
  DefaultConfig,  // no --config, and the data folder's startup.ini cannot be read
  Config,         // the configuration or its credentials were refused
};

struct Startup {
  std::filesystem::path dataFolder;      // absolute
  bool dataFolderCreated = false;        // --data-dir made DIR/options just now
  std::string dataFolderGbk;             // for messages
  DataFolderPlaces places;               // the category cache and the run logs, by the data folder's kind
  std::filesystem::path ownPagesFolder;  // our pages, for those the configuration names none; may be empty
  std::filesystem::path configFile;      // absolute: --config FILE or the data folder's startup.ini
  StartupConfigLoad load;                // the configuration, or the refusal with its text
  StartupRefusal refusal = StartupRefusal::None;
};

// Takes the data folder and reads the configuration; never throws. A data
// folder that cannot be made is refused before any configuration is read,
// as a configuration that cannot be read (load.error, kind Unreadable).
Startup LoadStartup(const StartupArguments& arguments);

// The documented example configuration: PREFIX/share/juhuocang/startup.example.ini
// for a program installed in PREFIX/bin, or the source tree's
// docs/startup.example.ini for a program run from inside its build tree;
// empty when neither is there.
std::filesystem::path FindStartupExample(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& buildTree,
                                         const std::filesystem::path& sourceTree);
// The same for the running program and the tree it was built from.
std::filesystem::path FindStartupExample();

// The refusal as a seller reads it (GBK): its reason, and for a start
// without a configuration where the example is (example; empty when none
// was found) and how to name a file (-c) or a data folder (-d).
std::string StartupRefusalText(const Startup& startup, const std::filesystem::path& example);

// A path from the command line, made absolute against the working folder so
// it does not depend on where a later step runs.
std::filesystem::path AbsoluteArgumentPath(const std::string& utf8);

}  // namespace jhc
