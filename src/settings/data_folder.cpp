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

}  // namespace

std::filesystem::path ResolveDataFolder(const std::filesystem::path& programFolder, const char* xdgConfigHome,
                                        const char* home) {
  std::error_code ec;
  if (!programFolder.empty()) {
    std::filesystem::path portable = programFolder / "options";
    if (std::filesystem::is_directory(portable, ec)) return portable;
  }
  std::filesystem::path base;
  if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute())
    base = xdgConfigHome;
  else if (home != nullptr && *home != '\0')
    base = std::filesystem::path(home) / ".config";
  else
    base = std::filesystem::temp_directory_path(ec);
  return base / "juhuocang" / "options";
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
