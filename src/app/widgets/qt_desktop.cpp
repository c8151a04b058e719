#include "app/widgets/qt_desktop.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "qt/qt_text.hpp"
#include "text/fs_path.hpp"

namespace jhc {

void QtDesktop::setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(QtText(text)); }

bool QtDesktop::launchAddress(const std::string& address) {
  // Characters a list carries unescaped are escaped rather than refused.
  const QUrl url(QtText(address), QUrl::TolerantMode);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

bool QtDesktop::launchFile(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(GbkToPath(path).string())));
}

}  // namespace jhc
