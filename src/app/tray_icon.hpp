#pragma once
// The notification-area icon of the main window: the program icon with the
// title as its tip, a double click with the left button bringing the window
// back in its normal state, the right button opening "系统菜单". Qt adds the
// icon again by itself when the tray restarts.
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <string_view>

class QWidget;

namespace jhc {

class TrayIcon final : public QObject {
  Q_OBJECT
 public:
  TrayIcon(QWidget& window, const QIcon& icon, QObject* parent = nullptr);
  ~TrayIcon() override;

  // The first call shows the icon; later calls update the icon's tip only.
  void install(std::string_view gbkTip);
  // Changes the tip, shown or not.
  void setTip(std::string_view gbkTip);
  QSystemTrayIcon& icon() { return m_icon; }
  QMenu& systemMenu() { return m_menu; }

  // What a double click does: the window shown, raised and in its normal state.
  void restoreWindow();

 signals:
  // "退出程序" of "系统菜单".
  void exitRequested();

 private:
  QWidget& m_window;
  QMenu m_menu;
  QSystemTrayIcon m_icon;
};

}  // namespace jhc
