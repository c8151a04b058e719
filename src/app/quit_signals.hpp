#pragma once
// SIGTERM and SIGHUP (a logout, a shutdown, kill) into the Qt event loop: the
// handler only writes a byte to a pipe, whose reading end tells quitRequested
// on the window thread, where the program ends as "退出" ends it.
#include <QObject>

class QSocketNotifier;

namespace jhc {

class QuitSignals final : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 signals:
  void quitRequested();

 private:
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace jhc
