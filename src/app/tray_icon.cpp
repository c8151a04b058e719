/*
 * Ties a tray icon and its one-entry menu to the main window. The menu entry leaves as a signal
 * for the owner to act on, while a double click is dealt with here by restoring the window.
 */
#include "app/tray_icon.hpp"

#include <QWidget>

#include "qt/qt_text.hpp"
#include "shell/shell_model.hpp"

namespace jhc {

TrayIcon::TrayIcon(QWidget& window, const QIcon& icon, QObject* parent)
    : QObject(parent), m_window(window), m_icon(icon) {
  m_menu.setTitle(QtText(kSystemMenuTitle));
  QAction* exit = m_menu.addAction(QtText(kSystemMenuExit));
  // Queued, so exitRequested is emitted from the event loop, after the menu has finished handling
  // the click.
  connect(exit, &QAction::triggered, this, &TrayIcon::exitRequested, Qt::QueuedConnection);
  m_icon.setContextMenu(&m_menu);
  connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) restoreWindow();
  });
}

TrayIcon::~TrayIcon() { m_icon.hide(); }

void TrayIcon::install(std::string_view gbkTip) {
  m_icon.setToolTip(QtText(gbkTip));
  if (!m_icon.isVisible()) m_icon.show();
}

void TrayIcon::setTip(std::string_view gbkTip) { m_icon.setToolTip(QtText(gbkTip)); }

void TrayIcon::restoreWindow() {
  m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  m_window.showNormal();
  m_window.raise();
  m_window.activateWindow();
}

}  // namespace jhc
