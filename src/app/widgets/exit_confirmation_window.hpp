#pragma once
// The exit confirmation window "退出程序？": asked modally, answered by its
// two buttons; closing it counts as "取 消".
#include <QDialog>

#include "shell/shell_model.hpp"

class QPushButton;

namespace jhc {

class ExitConfirmationWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit ExitConfirmationWindow(QWidget* parent = nullptr);

  ExitAnswer ask();

  QPushButton* confirmButton() const { return m_confirm; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  QPushButton* m_confirm;
  QPushButton* m_cancel;
};

// The shell's exit question, answered by the window above.
class QtExitQuestion final : public ExitQuestion {
 public:
  explicit QtExitQuestion(QWidget* parent) : m_parent(parent) {}
  ExitAnswer askExit() override;

 private:
  QWidget* m_parent;
};

}  // namespace jhc
