#pragma once
// The marketplace log-in window: a browser at the log-in page over the
// profile whose cookie store is kept in step with the process jar, so a
// log-in made here reaches the page reads. Modal; the user closes it.
#include <QDialog>
#include <string_view>

class QLabel;
class QWebEngineProfile;
class QWebEngineView;

namespace jhc {

class LoginWindow final : public QDialog {
  Q_OBJECT
 public:
  // The profile is not owned and must outlive the window.
  LoginWindow(QWebEngineProfile* profile, std::string_view marketplaceLoginHost, QWidget* parent = nullptr);

  QWebEngineView* browser() const { return m_browser; }
  QLabel* note() const { return m_note; }

 private:
  QWebEngineView* m_browser;
  QLabel* m_note;
};

}  // namespace jhc
