#pragma once
// The page-range window "待列出宝贝数量太多！": two page boxes and "确定".
// Only an accepted range closes it; its close box and Escape are refused.
#include <QDialog>

#include "core/dialogs.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jhc {

class PageRangeWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit PageRangeWindow(const PageRangeQuestion& question, QWidget* parent = nullptr);

  QLineEdit* startBox() const { return m_start; }
  QLineEdit* endBox() const { return m_end; }
  QPushButton* okButton() const { return m_ok; }
  QLabel* messageLabel() const { return m_message; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void tryAccept();

  const PageRangeQuestion& m_question;
  QLineEdit* m_start;
  QLineEdit* m_end;
  QPushButton* m_ok;
  QLabel* m_message;
};

}  // namespace jhc
