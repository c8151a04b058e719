#include "settings/data_folder.hpp"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace jhc {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}

std::optional<std::filesystem::path>& Override() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

// $XDG_<kind>_HOME when absolute, else $HOME/<dot folder>, else the temporary folder.
std::filesystem::path XdgBase(const char* xdgHome, const char* home, const char* dotFolder) {
  std::error_code ec;
  if (xdgHome != nullptr && std::filesystem::path(xdgHome).is_absolute()) return xdgHome;
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / dotFolder;
  return std::filesystem::temp_directory_path(ec);
}

}  // namespace

std::filesystem::path ResolveDataFolder(const std::filesystem::path& programFolder, const char* xdgConfigHome,
                                        const char* home) {
  std::error_code ec;
  if (!programFolder.empty()) {
    std::filesystem::path portable = programFolder / "options";
    if (std::filesystem::is_directory(portable, ec)) return portable;
  }
  return XdgBase(xdgConfigHome, home, ".config") / "juhuocang" / "options";
}

DataFolderKind CurrentDataFolderKind() {
  {
    std::lock_guard lock(OverrideMutex());
    if (Override()) return DataFolderKind::Named;
  }
  std::error_code ec;
  const std::filesystem::path program = ProgramFolder();
  if (!program.empty() && std::filesystem::is_directory(program / "options", ec)) return DataFolderKind::BesideProgram;
  return DataFolderKind::UserConfig;
}

DataFolderPlaces ResolveDataFolderPlaces(const std::filesystem::path& dataFolder, DataFolderKind kind,
                                         const char* xdgCacheHome, const char* xdgStateHome, const char* home) {
  if (kind != DataFolderKind::UserConfig) return {dataFolder, dataFolder / "logs"};
  return {ResolveCacheFolder(xdgCacheHome, home), XdgBase(xdgStateHome, home, ".local/state") / "juhuocang" / "logs"};
}

DataFolderPlaces CurrentDataFolderPlaces(const std::filesystem::path& dataFolder) {
  return ResolveDataFolderPlaces(dataFolder, CurrentDataFolderKind(), std::getenv("XDG_CACHE_HOME"),
                                 std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::filesystem::path ResolveCacheFolder(const char* xdgCacheHome, const char* home) {
  return XdgBase(xdgCacheHome, home, ".cache") / "juhuocang";
}

std::filesystem::path CacheFolder() {
  std::filesystem::path folder = ResolveCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

std::filesystem::path DataFolder() {
  std::filesystem::path folder;
  {
    std::lock_guard lock(OverrideMutex());
    if (Override()) folder = *Override();
  }
  if (folder.empty()) folder = ResolveDataFolder(ProgramFolder(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

void SetDataFolderOverride(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(OverrideMutex());
  Override() = std::move(folder);
}

DataDirUse UseDataDir(const std::filesystem::path& dir) {
  DataDirUse use;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  use.optionsFolder = (ec ? dir : absolute.lexically_normal()) / "options";
  if (!std::filesystem::is_directory(use.optionsFolder, ec)) {
    use.created = std::filesystem::create_directories(use.optionsFolder, ec);
    if (ec || !std::filesystem::is_directory(use.optionsFolder)) {
      use.ok = false;
      use.created = false;
      use.error = ec ? ec.message() : "not a folder";
    }
  }
  SetDataFolderOverride(use.optionsFolder);
  return use;
}

std::filesystem::path OptionsIniPath() { return DataFolder() / "options.ini"; }
std::filesystem::path DefaultStartupConfigPath() { return DataFolder() / "startup.ini"; }

}  // namespace jhc
