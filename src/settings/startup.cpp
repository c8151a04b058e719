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

std::filesystem::path FindStartupExample(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& buildTree,
                                         const std::filesystem::path& sourceTree) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!programFolder.empty()) {
    const fs::path installed = programFolder.parent_path() / "share" / "juhuocang" / "startup.example.ini";
    if (fs::is_regular_file(installed, ec)) return installed.lexically_normal();
  }
  if (!buildTree.empty() && !sourceTree.empty()) {
    const fs::path tree = sourceTree / "docs" / "startup.example.ini";
    const fs::path relative = programFolder.lexically_normal().lexically_relative(buildTree.lexically_normal());
    const bool insideBuildTree = !relative.empty() && *relative.begin() != "..";
    if (insideBuildTree && fs::is_regular_file(tree, ec)) return tree.lexically_normal();
  }
  return {};
}

std::filesystem::path FindStartupExample() {
#if defined(JHC_BUILD_TREE) && defined(JHC_SOURCE_TREE)
  return FindStartupExample(ProgramFolder(), JHC_BUILD_TREE, JHC_SOURCE_TREE);
#else
  return FindStartupExample(ProgramFolder(), {}, {});
#endif
}

std::string StartupRefusalText(const Startup& startup, const std::filesystem::path& example) {
  std::string text = startup.load.error.message;
  if (startup.refusal != StartupRefusal::DefaultConfig) return text;
  text += "\r\n\r\n";
  if (example.empty()) {
    text += "（没有找到启动配置的示例 startup.example.ini）";
  } else {
    text += "启动配置的示例（每一项都有说明）：" + PathToGbk(example);
  }
  text += "\r\n照示例写好后放到 " + PathToGbk(startup.configFile) +
          "，或者启动时用 -c 文件 指定启动配置文件，或者用 -d 文件夹 指定数据文件夹（启动配置为其中的 "
          "options/startup.ini）。";
  return text;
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
  startup.places = CurrentDataFolderPlaces(startup.dataFolder);
  startup.configFile = arguments.configFile ? AbsoluteArgumentPath(*arguments.configFile) : DefaultStartupConfigPath();
  startup.load = LoadStartupConfig(startup.configFile);
  if (!startup.load.ok())
    // Only a missing or unreadable startup.ini itself is a start without a
    // configuration; a file one of its lines names that cannot be read (the
    // credentials, the CA file) is that line's fault.
    startup.refusal = startup.load.error.kind == StartupConfigError::Kind::Unreadable && !arguments.configFile &&
                              startup.load.error.file == startup.configFile && startup.load.error.line == 0
                          ? StartupRefusal::DefaultConfig
                          : StartupRefusal::Config;
  return startup;
}

}  // namespace jhc
