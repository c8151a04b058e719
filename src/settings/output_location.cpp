#include "settings/output_location.hpp"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "core/dialogs.hpp"
#include "text/fs_path.hpp"

namespace jhc {

void OutputLocation::setPathBoxText(std::string text) {
  if (text == m_pathBoxText) return;
  m_pathBoxText = std::move(text);
  notify();
}

void OutputLocation::setOutputFolder(std::string folder) {
  if (folder == m_outputFolder) return;
  m_outputFolder = std::move(folder);
  notify();
}

void OutputLocation::setPackageName(std::string name) {
  if (name == m_packageName) return;
  m_packageName = std::move(name);
  notify();
}

void OutputLocation::notify() { m_changed.emit(); }

OutputChoice ChooseOutputLocation(OutputLocation& location, Dialogs& dialogs) {
  FileChoice choice;
  choice.filter = kPackageFileFilter;
  choice.defaultExtension = kPackageFileExtension;
  const std::optional<std::string> chosen = dialogs.chooseSaveFile(choice);
  if (!chosen) return OutputChoice::Cancelled;

  // "/" and "." never occur as trail bytes of GBK, so plain byte searches
  // find only the real characters.
  std::string box = *chosen;
  if (box.find('.') == std::string::npos) box += ".csv";
  const std::size_t slash = box.rfind(kPathSeparator);
  const std::string folder = slash == std::string::npos ? std::string() : box.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? box : box.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  const std::string name = dot == std::string::npos ? std::string() : file.substr(0, dot);

  location.setPathBoxText(box);
  location.setOutputFolder(folder);
  location.setPackageName(name);
  if (name.empty()) {
    dialogs.messageBox(kBadFileNameMessage, "提示");
    location.setPathBoxText("");
    return OutputChoice::BadFileName;
  }
  return OutputChoice::Chosen;
}

OutputPathProblem CheckOutputFilePath(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return OutputPathProblem::IsFolder;
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (!std::filesystem::is_directory(folder, ec)) return OutputPathProblem::NoFolder;
  // access() also says EROFS for a read-only file system, for root too.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return OutputPathProblem::FolderNotWritable;
  return OutputPathProblem::None;
}

}  // namespace jhc
