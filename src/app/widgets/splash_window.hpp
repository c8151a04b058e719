#pragma once
// The splash window of start-up: a picture, a progress label and a progress
// bar, without a title bar.
#include <QWidget>
#include <string_view>

class QLabel;
class QProgressBar;

namespace jhc {

class SplashWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);

  void setLabel(std::string_view gbk);
  void setProgress(int percent);

  QLabel* label() const { return m_label; }
  QProgressBar* progressBar() const { return m_progress; }

 private:
  QLabel* m_picture;
  QLabel* m_label;
  QProgressBar* m_progress;
};

}  // namespace jhc
