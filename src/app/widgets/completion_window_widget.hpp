#pragma once
// The window "复制完成！" over the CompletionWindow model: a dialog of the
// main window, shown (not modal) centred over it whenever the model opens,
// with its totals and three buttons; the failure-help button only when
// something failed, the line of items lacking parts only when some do. The buttons open their pages and the package
// folder through the core's desktop checks. Escape closes it as its close box does.
#include <QDialog>

#include "collect/completion_window.hpp"
#include "core/desktop.hpp"
#include "core/signal.hpp"

class QLabel;
class QPushButton;

namespace jhc {

class CompletionWindowWidget final : public QDialog {
  Q_OBJECT
 public:
  CompletionWindowWidget(CompletionWindow& model, Desktop& desktop, QWidget* parent = nullptr);

  QLabel* headingLabel() const { return m_heading; }
  QLabel* totalLabel() const { return m_total; }
  QLabel* doneLabel() const { return m_done; }
  QLabel* failedLabel() const { return m_failed; }
  QLabel* partialLabel() const { return m_partial; }
  QLabel* rescuedLabel() const { return m_rescued; }
  QLabel* longTitleLabel() const { return m_longTitles; }
  QLabel* noteLabel() const { return m_note; }
  QPushButton* whyFailedButton() const { return m_whyFailed; }
  QPushButton* openFolderButton() const { return m_openFolder; }
  QPushButton* uploadHelpButton() const { return m_uploadHelp; }
  QPushButton* viewPackageButton() const { return m_viewPackage; }

 signals:
  // "查看数据包": the package the run wrote (GBK path).
  void viewPackageRequested(const std::string& csvGbk);

 private:
  void showModel();

  CompletionWindow& m_model;
  Desktop& m_desktop;
  QLabel* m_heading;
  QLabel* m_total;
  QLabel* m_done;
  QLabel* m_failed;
  QLabel* m_partial;
  QLabel* m_rescued;
  QLabel* m_longTitles;
  QLabel* m_note;
  QPushButton* m_whyFailed;
  QPushButton* m_openFolder;
  QPushButton* m_uploadHelp;
  QPushButton* m_viewPackage;
  Subscription m_changed;
};

}  // namespace jhc
