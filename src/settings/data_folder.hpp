#pragma once
// The data folder: where options.ini, the category cache files and the
// start-up configuration live.
//
// The folder "options" beside the program when it exists there (a portable
// install); otherwise $XDG_CONFIG_HOME/juhuocang/options ($HOME/.config when
// XDG_CONFIG_HOME is unset or not absolute), created on first use. An
// override (tests, the CLI's --data-dir) replaces the rule entirely and is
// used as given, created when missing.
#include <filesystem>
#include <optional>
#include <string>

namespace jhc {

// The data folder by the rule above. Creating a missing folder is attempted
// once per call; when it fails the path is still returned and the first write
// into it reports the failure.
std::filesystem::path DataFolder();

// Sets (or with nullopt clears) the override. Thread-safe; set it before any
// thread reads the data folder.
void SetDataFolderOverride(std::optional<std::filesystem::path> folder);

// A data directory the user names (--data-dir DIR): like the program folder,
// DIR holds the folder "options", which becomes the data folder (the
// override). A missing DIR/options is created.
struct DataDirUse {
  std::filesystem::path optionsFolder;  // DIR/options, made absolute
  bool created = false;                 // it did not exist and was created
  bool ok = true;                       // false: it is not there and could not be made
  std::string error;                    // why not (the system's text), when !ok
};
DataDirUse UseDataDir(const std::filesystem::path& dir);

// DataFolder() / "options.ini".
std::filesystem::path OptionsIniPath();
// DataFolder() / "startup.ini": the default start-up configuration file.
std::filesystem::path DefaultStartupConfigPath();

// The rule itself, for a given program folder and environment (either
// variable may be null). Creates nothing.
std::filesystem::path ResolveDataFolder(const std::filesystem::path& programFolder, const char* xdgConfigHome,
                                        const char* home);

// The folder the running program was started from (/proc/self/exe), empty
// when it cannot be told.
std::filesystem::path ProgramFolder();

// How the data folder was chosen: the user's configuration folder (an
// installed program), the "options" folder beside the program (a portable
// install) or a folder named by -d (or a test's override).
enum class DataFolderKind { UserConfig, BesideProgram, Named };

// The kind DataFolder() gives now, for this program and environment.
DataFolderKind CurrentDataFolderKind();

// Where the files the program makes for itself go. For the user's
// configuration folder they follow the XDG rules: the category cache in
// $XDG_CACHE_HOME/juhuocang, the run logs in $XDG_STATE_HOME/juhuocang/logs
// ($HOME/.cache and $HOME/.local/state when unset or not absolute). A
// portable or named data folder keeps everything: the cache in it, the logs
// in its "logs". Settings, the start-up file, the kept list and rescued rows
// are always in the data folder. Creates nothing.
struct DataFolderPlaces {
  std::filesystem::path categoryCache;
  std::filesystem::path runLogs;
};
DataFolderPlaces ResolveDataFolderPlaces(const std::filesystem::path& dataFolder, DataFolderKind kind,
                                         const char* xdgCacheHome, const char* xdgStateHome, const char* home);
// The same for the running program's data folder and environment.
DataFolderPlaces CurrentDataFolderPlaces(const std::filesystem::path& dataFolder);

// The user's cache folder for files the program makes only to hand them on
// (the list workbook): $XDG_CACHE_HOME/juhuocang ($HOME/.cache when
// XDG_CACHE_HOME is unset or not absolute). An installed program writes
// nothing into its own folder. Created when missing, as DataFolder() is.
std::filesystem::path CacheFolder();
// The rule itself; creates nothing.
std::filesystem::path ResolveCacheFolder(const char* xdgCacheHome, const char* home);

}  // namespace jhc
