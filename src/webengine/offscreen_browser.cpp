#include "webengine/offscreen_browser.hpp"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace jhc {

OffscreenBrowser::OffscreenBrowser(CookieJar& jar) {
  // A profile without a storage name is off the record: cookies and cache
  // live in memory only, and the jar is the one place cookies are kept.
  m_profile = std::make_unique<QWebEngineProfile>();
  m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_page = std::make_unique<QWebEnginePage>(m_profile.get());
  QWebEngineSettings* settings = m_page->settings();
  settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  m_browser = std::make_unique<WebEngineBrowser>(m_page.get());
  m_cookieSync = std::make_unique<BrowserCookieSync>(m_profile->cookieStore(), jar);
}

OffscreenBrowser::~OffscreenBrowser() {
  m_cookieSync.reset();
  m_browser.reset();
  m_page.reset();
  m_profile.reset();
}

}  // namespace jhc
