#include "app/widgets/login_window.hpp"

#include <QLabel>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/qt_text.hpp"
#include "shell/login_window.hpp"

namespace jhc {

using L = LoginWindowLayout;

LoginWindow::LoginWindow(QWebEngineProfile* profile, std::string_view marketplaceLoginHost, QWidget* parent)
    : QDialog(parent), m_browser(new QWebEngineView(this)), m_note(new QLabel(this)) {
  setWindowTitle(QtText(LoginWindowTexts::kTitle));
  setFixedSize(L::kWidth, L::kHeight);
  setModal(true);
  m_browser->setPage(new QWebEnginePage(profile, m_browser));
  m_browser->setGeometry(0, 0, L::kBrowserWidth, L::kBrowserHeight);
  m_browser->setAccessibleName(QtText("浏览器"));
  const QString note = QtText(LoginWindowTexts::kNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_note->setText(note);
  m_note->setAccessibleDescription(note);
  m_note->setGeometry(L::kNoteX, L::kNoteY, L::kNoteWidth, L::kNoteHeight + 20);
  m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_browser->setUrl(QUrl(QtText(LoginAddress(marketplaceLoginHost))));
}

}  // namespace jhc
