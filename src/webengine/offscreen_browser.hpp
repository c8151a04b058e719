#pragma once
// A browser without a window, for terminal programs and tests: an in-memory
// profile (nothing is kept on disk), one page, its PageBrowser and the cookie
// sync with the process jar.
#include <memory>

#include "webengine/browser_cookie_sync.hpp"
#include "webengine/web_engine_browser.hpp"

class QWebEngineProfile;
class QWebEnginePage;

namespace jhc {

class OffscreenBrowser {
 public:
  // Needs a running QGuiApplication (or QApplication); window thread only.
  explicit OffscreenBrowser(CookieJar& jar = ProcessCookieJar());
  ~OffscreenBrowser();

  WebEngineBrowser& browser() { return *m_browser; }
  QWebEnginePage& page() { return *m_page; }
  QWebEngineProfile& profile() { return *m_profile; }

 private:
  std::unique_ptr<QWebEngineProfile> m_profile;
  std::unique_ptr<QWebEnginePage> m_page;
  std::unique_ptr<WebEngineBrowser> m_browser;
  std::unique_ptr<BrowserCookieSync> m_cookieSync;
};

}  // namespace jhc
