/*
 * Incoming log text is normalised to plain line feeds and gathered in one pending string, which a
 * zero-interval single-shot timer appends in one insertion. Construction first fills the pane with
 * the usage note and the log so far, then subscribes for later lines.
 */
#include "app/log_pane.hpp"

#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "qt/qt_text.hpp"
#include "shell/main_window_texts.hpp"

namespace jhc {
namespace {

QString PlainLines(std::string_view gbk) {
  QString text = QtText(gbk);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

LogPane::LogPane(OperationLog& log, QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setAccessibleName(QtText(kLogPaneName));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setUndoRedoEnabled(false);
  setPlainText(PlainLines(kUsageNote) + PlainLines(log.text()));
  m_flushTimer.setSingleShot(true);
  m_flushTimer.setInterval(0);
  connect(&m_flushTimer, &QTimer::timeout, this, &LogPane::flushPending);
  m_subscription = log.subscribe([this](std::string_view line) { take(line); });
}

void LogPane::take(std::string_view line) {
  m_pending += PlainLines(line);
  if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void LogPane::flushPending() {
  m_flushTimer.stop();
  if (m_pending.isEmpty()) return;
  QScrollBar* bar = verticalScrollBar();
  // Measured before the insertion raises the maximum: at a maximum of 200, values from 196 up
  // follow the new text, lower ones stay put.
  const bool atEnd = bar->value() >= bar->maximum() - 4;
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(m_pending);
  m_pending.clear();
  if (atEnd) bar->setValue(bar->maximum());
}

}  // namespace jhc
