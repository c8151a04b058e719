#include "settings/startup.hpp"

#include <system_error>

#include "settings/data_folder.hpp"
#include "settings/own_pages.hpp"
#include "text/fs_path.hpp"

namespace jhc {

std::filesystem::path AbsoluteArgumentPath(const std::string& utf8) {
  std::filesystem::path path(utf8);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal();
}

Startup LoadStartup(const StartupArguments& arguments) {
  Startup startup;
  startup.ownPagesFolder = OwnPagesFolder();
  if (arguments.dataDir) {
    const DataDirUse use = UseDataDir(AbsoluteArgumentPath(*arguments.dataDir));
    if (!use.ok) {
      startup.dataFolder = use.optionsFolder;
      startup.dataFolderGbk = PathToGbk(use.optionsFolder);
      startup.load.error.kind = StartupConfigError::Kind::Unreadable;
      startup.load.error.file = use.optionsFolder;
      startup.load.error.message = "--data-dir: cannot create " + startup.dataFolderGbk + ": " + use.error;
      startup.refusal = StartupRefusal::DataDir;
      return startup;
    }
    startup.dataFolderCreated = use.created;
  }
  startup.dataFolder = DataFolder();
  startup.dataFolderGbk = PathToGbk(startup.dataFolder);
  startup.configFile = arguments.configFile ? AbsoluteArgumentPath(*arguments.configFile) : DefaultStartupConfigPath();
  startup.load = LoadStartupConfig(startup.configFile);
  if (!startup.load.ok())
    startup.refusal = startup.load.error.kind == StartupConfigError::Kind::Unreadable && !arguments.configFile
                          ? StartupRefusal::DefaultConfig
                          : StartupRefusal::Config;
  return startup;
}

}  // namespace jhc
