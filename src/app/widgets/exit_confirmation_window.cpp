/*
 * Asks the user whether to leave the program and turns the dialog's result into an ExitAnswer. The
 * two buttons end the dialog as accepted or rejected, ask() runs it and translates that result,
 * and QtExitQuestion makes a new window for each question the shell puts.
 */
#include "app/widgets/exit_confirmation_window.hpp"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/widgets/pictures.hpp"
#include "app/widgets/window_placement.hpp"
#include "qt/qt_text.hpp"
#include "shell/exit_confirmation.hpp"

namespace jhc {

namespace {

// Places and sizes in pixels.
struct ExitConfirmationLayout {
  static constexpr int kWidth = 273;
  static constexpr int kHeight = 163;
  static constexpr int kIconX = 16, kIconY = 27, kIconSize = 40;
  static constexpr int kTextX = 68, kTextY = 20, kTextWidth = 168, kTextHeight = 40;
  // With buttons 72 wide, confirm ends at 88 + 72 = 160, which leaves 8 pixels before cancel at
  // 168.
  static constexpr int kConfirmX = 88, kConfirmY = 89;
  static constexpr int kCancelX = 168, kCancelY = 90;
  static constexpr int kButtonWidth = 72, kButtonHeight = 26;
};
using L = ExitConfirmationLayout;

}  // namespace
using T = ExitConfirmationTexts;

ExitConfirmationWindow::ExitConfirmationWindow(QWidget* parent)
    : QDialog(parent), m_confirm(new QPushButton(this)), m_cancel(new QPushButton(this)) {
  setWindowTitle(QtText(T::kTitle));
  CentreOverOwnerWhenShown(*this);
  setFixedSize(L::kWidth, L::kHeight);
  setModal(true);
  auto* icon = new QLabel(this);
  icon->setGeometry(L::kIconX, L::kIconY, L::kIconSize, L::kIconSize);
  icon->setPixmap(QPixmap::fromImage(RenderPicture(Picture::ExitIcon, QSize(L::kIconSize, L::kIconSize))));
  auto* question = new QLabel(QtText(T::kQuestion), this);
  question->setObjectName(QStringLiteral("question"));
  question->setGeometry(L::kTextX, L::kTextY, L::kTextWidth, L::kTextHeight);
  question->setWordWrap(true);
  question->setAccessibleDescription(question->text());
  m_confirm->setText(QtText(T::kConfirm));
  m_confirm->setGeometry(L::kConfirmX, L::kConfirmY, L::kButtonWidth, L::kButtonHeight);
  m_cancel->setText(QtText(T::kCancel));
  m_cancel->setGeometry(L::kCancelX, L::kCancelY, L::kButtonWidth, L::kButtonHeight);
  // Enter presses cancel unless the focus has moved to the other button, so a stray key does not
  // confirm.
  m_cancel->setDefault(true);
  connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ExitAnswer ExitConfirmationWindow::ask() {
  // Escape and the close box reject the dialog too, so only the confirm button gives Confirm.
  return exec() == QDialog::Accepted ? ExitAnswer::Confirm : ExitAnswer::Cancel;
}

ExitAnswer QtExitQuestion::askExit() {
  ExitConfirmationWindow window(m_parent);
  return window.ask();
}

}  // namespace jhc
