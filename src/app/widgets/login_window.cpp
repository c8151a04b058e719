#include "app/widgets/login_window.hpp"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/widgets/configured_ca_trust.hpp"
#include "app/widgets/window_placement.hpp"
#include "qt/qt_text.hpp"
#include "shell/login_window_texts.hpp"

namespace jhc {

namespace {

// Places and sizes in pixels.
struct LoginWindowLayout {
  static constexpr int kWidth = 596;
  static constexpr int kHeight = 471;
  static constexpr int kBrowserWidth = 596, kBrowserHeight = 384;
  static constexpr int kNoteX = 8, kNoteY = 396, kNoteWidth = 576, kNoteHeight = 37;
};
using L = LoginWindowLayout;

}  // namespace

LoginWindow::LoginWindow(QWebEngineProfile* profile, std::string_view marketplaceLoginHost, QWidget* parent)
    : QDialog(parent), m_browser(new QWebEngineView(this)), m_note(new QLabel(this)) {
  setWindowTitle(QtText(LoginWindowTexts::kTitle));
  CentreOverOwnerWhenShown(*this);
  setFixedSize(L::kWidth, L::kHeight);
  setModal(true);
  auto* page = new QWebEnginePage(profile, m_browser);
  // The log-in page may come from a host whose authority only the
  // configuration knows (the sample marketplace does).
  connect(page, &QWebEnginePage::certificateError, this, &AnswerCertificateError);
  m_browser->setPage(page);
  m_browser->setGeometry(0, 0, L::kBrowserWidth, L::kBrowserHeight);
  m_browser->setAccessibleName(QtText("浏览器"));
  const QString note = QtText(LoginWindowTexts::kNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_note->setText(note);
  m_note->setAccessibleDescription(note);
  m_note->setGeometry(L::kNoteX, L::kNoteY, L::kNoteWidth, L::kNoteHeight + 20);
  m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_browser->setUrl(QUrl(QtText(LoginAddress(marketplaceLoginHost))));
  // The browser keeps the keys it is given, Escape too: the window takes
  // it first, wherever the focus is, and closes as its close box does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

}  // namespace jhc
