#pragma once
// Keeps a WebEngine cookie store and the process-wide cookie jar of the HTTP
// layer in step, both ways: what a page receives is sent by later requests
// without explicit cookies, and what a request stores is seen by the page.
// Created on the window thread; jar changes from HTTP worker threads are
// carried over to the store there.
#include <QNetworkCookie>
#include <QObject>
#include <memory>

#include "net/cookie_jar.hpp"

class QWebEngineCookieStore;

namespace jhc {

// Conversions between the two cookie forms. A host-only cookie has no leading
// dot in either; a cookie for subdomains too carries ".host" in Qt's form.
Cookie CookieFromQt(const QNetworkCookie& cookie);
QNetworkCookie CookieToQt(const Cookie& cookie);

class BrowserCookieSync final : public QObject {
  Q_OBJECT
 public:
  // Copies the jar's cookies into the store, asks the store for its own and
  // follows both from then on.
  BrowserCookieSync(QWebEngineCookieStore* store, CookieJar& jar, QObject* parent = nullptr);
  ~BrowserCookieSync() override;

 private:
  void fromBrowserAdded(const QNetworkCookie& cookie);
  void fromBrowserRemoved(const QNetworkCookie& cookie);
  void toBrowser(const Cookie& cookie, CookieChange change);
  bool jarHolds(const Cookie& cookie) const;

  struct Bridge;
  QWebEngineCookieStore* m_store;
  CookieJar& m_jar;
  std::shared_ptr<Bridge> m_bridge;
  Subscription m_subscription;
};

}  // namespace jhc
