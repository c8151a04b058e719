#include "app/widgets/splash_window.hpp"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include "app/widgets/pictures.hpp"
#include "qt/qt_text.hpp"
#include "shell/startup_sequence.hpp"

namespace jhc {

namespace {

// Places and sizes in pixels.
struct SplashLayout {
  static constexpr int kWidth = 460;
  static constexpr int kHeight = 334;
  static constexpr int kPictureWidth = 460, kPictureHeight = 280;
  static constexpr int kLabelX = 70, kLabelY = 285, kLabelWidth = 320, kLabelHeight = 16;
  static constexpr int kProgressX = 16, kProgressY = 304, kProgressWidth = 427, kProgressHeight = 24;
};
using L = SplashLayout;

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(new QLabel(this)),
      m_label(new QLabel(this)),
      m_progress(new QProgressBar(this)) {
  setFixedSize(L::kWidth, L::kHeight);
  m_picture->setGeometry(0, 0, L::kPictureWidth, L::kPictureHeight);
  m_picture->setPixmap(QPixmap::fromImage(RenderPicture(Picture::Splash, QSize(L::kPictureWidth, L::kPictureHeight))));
  m_label->setGeometry(L::kLabelX, L::kLabelY, L::kLabelWidth, L::kLabelHeight);
  m_progress->setGeometry(L::kProgressX, L::kProgressY, L::kProgressWidth, L::kProgressHeight);
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_progress->setAccessibleName(QtText("进度"));
}

void SplashWindow::setLabel(std::string_view gbk) {
  const QString text = QtText(gbk);
  m_label->setText(text);
  // A named label no longer shows its text to screen readers; the text stays
  // readable as its description.
  m_label->setAccessibleDescription(text);
}

void SplashWindow::setProgress(int percent) { m_progress->setValue(percent); }

}  // namespace jhc
