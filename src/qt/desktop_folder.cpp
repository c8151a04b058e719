#include "qt/desktop_folder.hpp"

#include <QStandardPaths>
#include <filesystem>

#include "text/fs_path.hpp"

namespace jhc {

std::string DesktopFolderGbk() {
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (desktop.isEmpty()) desktop = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  const QByteArray utf8 = desktop.toUtf8();
  return PathToGbk(std::filesystem::path(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

}  // namespace jhc
