#pragma once
// For Qt tests: answers the next modal window from inside its own event
// loop, as a user at the screen would.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace jhc::test {

// Calls answer with the modal window once one is showing (polled on the event
// loop, for at most timeoutMs); the caller then opens it.
inline void WhenModalShows(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
  auto* timer = new QTimer;
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && !deadline.hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    if (modal) answer(modal);
  });
  timer->start(10);
}

// Types path into a file dialog's name box and presses its accept button,
// as a user would; the dialog's directory listing may still be loading.
inline void TypeFileAndAccept(QFileDialog* dialog, const QString& path) {
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
  static_cast<QDialog*>(dialog)->accept();
}

}  // namespace jhc::test
