#include "app/widgets/completion_window_widget.hpp"

#include <QLabel>
#include <QPushButton>

#include "app/widgets/window_placement.hpp"

#include "qt/qt_text.hpp"

namespace jhc {

namespace {

// The window's size in pixels.
constexpr int kWindowWidth = 390;
constexpr int kWindowHeight = 182;
// Below the buttons, only when the package could not be written.
constexpr int kRescuedHeight = 48;
// Below the buttons (and the rescue line), only when the run has a note.
constexpr int kNoteHeight = 80;

QLabel* Label(QWidget* parent, int x, int y, int w, int h) {
  auto* label = new QLabel(parent);
  label->setGeometry(x, y, w, h);
  return label;
}

void SetLabelText(QLabel* label, const std::string& gbk) {
  const QString text = QtText(gbk);
  label->setText(text);
  label->setAccessibleDescription(text);
}

}  // namespace

CompletionWindowWidget::CompletionWindowWidget(CompletionWindow& model, Desktop& desktop, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_desktop(desktop),
      m_heading(Label(this, 16, 12, 170, 20)),
      // Four lines fit above the upload-help button, 24 pixels apart.
      m_total(Label(this, 36, 40, 150, 20)),
      m_done(Label(this, 36, 64, 150, 20)),
      m_failed(Label(this, 36, 88, 150, 20)),
      m_partial(Label(this, 36, 112, 150, 20)),
      m_rescued(Label(this, 16, kWindowHeight, 360, kRescuedHeight)),
      // Beside the partial line, under the two buttons.
      m_longTitles(Label(this, 186, 112, 190, 20)),
      m_note(Label(this, 16, kWindowHeight, 360, kNoteHeight)),
      m_whyFailed(new QPushButton(this)),
      m_openFolder(new QPushButton(this)),
      m_uploadHelp(new QPushButton(this)),
      m_viewPackage(new QPushButton(this)) {
  setWindowTitle(QtText(CompletionWindow::kTitle));
  CentreOverOwnerWhenShown(*this);
  setFixedSize(kWindowWidth, kWindowHeight);
  m_rescued->setWordWrap(true);
  m_rescued->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_note->setWordWrap(true);
  m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The heading's closing line end is not part of what a label shows.
  m_heading->setText(QtText(CompletionWindow::kHeading).trimmed());
  m_heading->setAccessibleDescription(m_heading->text());
  m_whyFailed->setText(QtText(CompletionWindow::kWhyFailedButton));
  m_whyFailed->setGeometry(186, 40, 190, 28);
  m_openFolder->setText(QtText(CompletionWindow::kOpenFolderButton));
  m_openFolder->setGeometry(186, 76, 190, 28);
  m_uploadHelp->setText(QtText(CompletionWindow::kUploadHelpButton));
  m_uploadHelp->setGeometry(16, 136, 360, 28);
  // Below the folder button, where the why-failed button is not.
  m_viewPackage->setText(QtText(CompletionWindow::kViewPackageButton));
  m_viewPackage->setGeometry(186, 104, 190, 28);
  connect(m_whyFailed, &QPushButton::clicked, this, [this] { OpenPage(m_desktop, m_model.whyFailedPage()); });
  connect(m_openFolder, &QPushButton::clicked, this, [this] { m_desktop.openFile(m_model.summary().outputFolder); });
  connect(m_uploadHelp, &QPushButton::clicked, this, [this] { OpenPage(m_desktop, m_model.uploadHelpPage()); });
  connect(m_viewPackage, &QPushButton::clicked, this,
          [this] { emit viewPackageRequested(m_model.summary().packageFile); });
  // Escape, the close box and close() all end here.
  connect(this, &QDialog::finished, this, [this] { m_model.close(); });
  m_changed = m_model.subscribe([this] { showModel(); });
  showModel();
}

void CompletionWindowWidget::showModel() {
  SetLabelText(m_total, m_model.totalLabel());
  SetLabelText(m_done, m_model.doneLabel());
  SetLabelText(m_failed, m_model.failedLabel());
  SetLabelText(m_partial, m_model.partialLabel());
  m_partial->setVisible(m_model.showsPartialLabel());
  m_whyFailed->setVisible(m_model.showsWhyFailedButton());
  m_viewPackage->setVisible(m_model.showsViewPackageButton());
  const std::string rescued = m_model.rescuedLabel();
  SetLabelText(m_rescued, rescued);
  m_rescued->setVisible(!rescued.empty());
  SetLabelText(m_longTitles, m_model.longTitleLabel());
  m_longTitles->setVisible(m_model.showsLongTitleLabel());
  const std::string& note = m_model.summary().note;
  const int noteTop = rescued.empty() ? kWindowHeight : kWindowHeight + kRescuedHeight;
  SetLabelText(m_note, note);
  m_note->setGeometry(16, noteTop, 360, kNoteHeight);
  m_note->setVisible(!note.empty());
  setFixedSize(kWindowWidth, note.empty() ? noteTop : noteTop + kNoteHeight);
  if (!m_model.isOpen()) {
    hide();
    return;
  }
  // Over the screen while the main window is hidden to the tray.
  if (!isVisible()) setAttribute(Qt::WA_Moved, false);
  show();
  raise();
  activateWindow();
}

}  // namespace jhc
