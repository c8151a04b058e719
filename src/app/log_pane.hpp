#pragma once
// The log box of the frame "操作记录": the usage note, then every line of the
// operation log in the order the log took them. Lines that arrive together
// (a burst from the workers) are drawn in one insertion, so a long run does
// not make the window redraw once per line.
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <string_view>

#include "core/operation_log.hpp"
#include "core/signal.hpp"

namespace jhc {

class LogPane final : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit LogPane(OperationLog& log, QWidget* parent = nullptr);

  // Draws the lines still waiting for the next turn of the event loop.
  void flushPending();

 private:
  void take(std::string_view line);

  Subscription m_subscription;
  QString m_pending;
  QTimer m_flushTimer;
};

}  // namespace jhc
