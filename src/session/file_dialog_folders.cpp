#include "session/file_dialog_folders.hpp"

#include <filesystem>
#include <system_error>

#include "text/fs_path.hpp"

namespace jhc {
namespace {

bool IsFolder(const std::string& gbk) {
  std::error_code ec;
  return !gbk.empty() && std::filesystem::is_directory(GbkToPath(gbk), ec);
}

}  // namespace

std::string FileDialogFolders::startFolder() const {
  // A folder since removed is passed over, so the dialog never opens in
  // the process's working folder.
  if (IsFolder(m_lastFolder)) return m_lastFolder;
  if (m_packageFolder) {
    if (std::string folder = m_packageFolder(); IsFolder(folder)) return folder;
  }
  if (m_desktopFolder) {
    if (std::string folder = m_desktopFolder(); IsFolder(folder)) return folder;
  }
  return {};
}

FileChoice FileDialogFolders::placed(const FileChoice& choice) const {
  FileChoice placedChoice = choice;
  if (placedChoice.initialPath.empty()) placedChoice.initialPath = startFolder();
  return placedChoice;
}

std::optional<std::string> FileDialogFolders::remember(std::optional<std::string> chosen) {
  if (chosen && !chosen->empty()) m_lastFolder = PathToGbk(GbkToPath(*chosen).parent_path());
  return chosen;
}

std::optional<std::string> FileDialogFolders::chooseOpenFile(const FileChoice& choice) {
  return remember(m_dialogs.chooseOpenFile(placed(choice)));
}

std::optional<std::string> FileDialogFolders::chooseSaveFile(const FileChoice& choice) {
  return remember(m_dialogs.chooseSaveFile(placed(choice)));
}

}  // namespace jhc
