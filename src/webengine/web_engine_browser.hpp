#pragma once
// The core's PageBrowser over a Qt WebEngine page. The page may sit hidden in
// the desktop window or live without a view in a terminal program; either way
// it is driven from the window thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>
#include <string>

#include "net/page_browser.hpp"

class QWebEnginePage;

namespace jhc {

class WebEngineBrowser final : public QObject, public PageBrowser {
  Q_OBJECT
 public:
  // The page is not owned; it must outlive this object or be deleted with it.
  explicit WebEngineBrowser(QWebEnginePage* page, QObject* parent = nullptr);

  // The address is GBK text, as the core holds it.
  void navigate(const std::string& address) override;
  std::string title() override;
  int readyState() override;
  bool busy() override;
  std::string documentHtml() override;
  std::string loadFailure() override { return m_loadFailure; }

  // How long a question to the page's script world may take before it counts
  // as unanswered (a page stuck in a script).
  void setScriptTimeout(std::chrono::milliseconds timeout) { m_scriptTimeout = timeout; }

 private:
  // Runs a script in a world of our own (page scripts cannot see or spoof it)
  // and waits for its answer while the event loop keeps running.
  std::optional<QVariant> evaluate(const QString& script);

  QPointer<QWebEnginePage> m_page;
  bool m_loading = false;
  // From navigate() until the new document shows: the title is still the
  // old page's, which must not pass for the new one's.
  bool m_titleStale = false;
  std::chrono::milliseconds m_scriptTimeout{2000};
  std::string m_loadFailure;  // GBK; why the last navigation failed, empty otherwise
};

}  // namespace jhc
