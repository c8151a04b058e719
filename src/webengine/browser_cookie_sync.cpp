#include "webengine/browser_cookie_sync.hpp"

#include <QDateTime>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <mutex>

namespace jhc {
namespace {

// Set while the jar is written on behalf of the browser, so the jar's
// notification of that very write is not sent back to the store.
thread_local bool tWritingForBrowser = false;

struct WritingForBrowser {
  WritingForBrowser() { tWritingForBrowser = true; }
  ~WritingForBrowser() { tWritingForBrowser = false; }
};

std::string ToStd(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
QByteArray ToBytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

QUrl OriginOf(const Cookie& cookie) {
  std::string host = cookie.domain;
  if (!host.empty() && host.front() == '.') host.erase(0, 1);
  QUrl url;
  url.setScheme(cookie.secure ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(QString::fromStdString(host));
  url.setPath(QString::fromStdString(cookie.path.empty() ? std::string("/") : cookie.path));
  return url;
}

}  // namespace

Cookie CookieFromQt(const QNetworkCookie& qc) {
  Cookie c;
  const std::string domain = qc.domain().toStdString();
  c.includeSubdomains = !domain.empty() && domain.front() == '.';
  // The jar keeps domains without the leading dot; the flag carries it.
  c.domain = c.includeSubdomains ? domain.substr(1) : domain;
  c.path = qc.path().isEmpty() ? std::string("/") : qc.path().toStdString();
  c.secure = qc.isSecure();
  c.httpOnly = qc.isHttpOnly();
  c.expires = qc.isSessionCookie() ? 0 : qc.expirationDate().toSecsSinceEpoch();
  c.name = ToStd(qc.name());
  c.value = ToStd(qc.value());
  return c;
}

QNetworkCookie CookieToQt(const Cookie& c) {
  QNetworkCookie qc(ToBytes(c.name), ToBytes(c.value));
  std::string domain = c.domain;
  if (c.includeSubdomains && !domain.empty() && domain.front() != '.') domain.insert(0, 1, '.');
  // A host-only cookie keeps no domain attribute; the origin gives its host.
  if (c.includeSubdomains) qc.setDomain(QString::fromStdString(domain));
  qc.setPath(QString::fromStdString(c.path.empty() ? std::string("/") : c.path));
  qc.setSecure(c.secure);
  qc.setHttpOnly(c.httpOnly);
  if (c.expires != 0) qc.setExpirationDate(QDateTime::fromSecsSinceEpoch(c.expires));
  return qc;
}

// What the jar's listener (any thread) shares with the window thread: the
// target stays reachable only while the sync object lives.
struct BrowserCookieSync::Bridge {
  std::mutex mutex;
  BrowserCookieSync* target = nullptr;
};

BrowserCookieSync::BrowserCookieSync(QWebEngineCookieStore* store, CookieJar& jar, QObject* parent)
    : QObject(parent), m_store(store), m_jar(jar), m_bridge(std::make_shared<Bridge>()) {
  m_bridge->target = this;
  connect(store, &QWebEngineCookieStore::cookieAdded, this, &BrowserCookieSync::fromBrowserAdded);
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, &BrowserCookieSync::fromBrowserRemoved);

  std::weak_ptr<Bridge> weak = m_bridge;
  m_subscription = jar.subscribe([weak](const Cookie& cookie, CookieChange change) {
    if (tWritingForBrowser) return;
    auto bridge = weak.lock();
    if (!bridge) return;
    std::lock_guard lock(bridge->mutex);
    if (bridge->target == nullptr) return;
    // Queued even on the window thread: the store must not be written from
    // inside the jar's notification.
    QMetaObject::invokeMethod(
        bridge->target, [target = bridge->target, cookie, change] { target->toBrowser(cookie, change); },
        Qt::QueuedConnection);
  });

  for (const Cookie& cookie : jar.allCookies()) m_store->setCookie(CookieToQt(cookie), OriginOf(cookie));
  m_store->loadAllCookies();
}

BrowserCookieSync::~BrowserCookieSync() {
  {
    std::lock_guard lock(m_bridge->mutex);
    m_bridge->target = nullptr;
  }
  m_subscription.reset();
}

bool BrowserCookieSync::jarHolds(const Cookie& cookie) const {
  for (const Cookie& held : m_jar.allCookies())
    if (held.sameSlot(cookie)) return held.value == cookie.value && held.expires == cookie.expires;
  return false;
}

void BrowserCookieSync::fromBrowserAdded(const QNetworkCookie& qc) {
  const Cookie cookie = CookieFromQt(qc);
  if (cookie.name.empty() || cookie.domain.empty() || jarHolds(cookie)) return;
  WritingForBrowser guard;
  m_jar.put(cookie);
}

void BrowserCookieSync::fromBrowserRemoved(const QNetworkCookie& qc) {
  const Cookie cookie = CookieFromQt(qc);
  // The engine also reports the old value of a cookie it overwrites; only a
  // removal of what the jar still holds is a real removal.
  for (const Cookie& held : m_jar.allCookies()) {
    if (held.sameSlot(cookie) && held.value == cookie.value) {
      WritingForBrowser guard;
      m_jar.remove(held);
      return;
    }
  }
}

void BrowserCookieSync::toBrowser(const Cookie& cookie, CookieChange change) {
  if (change == CookieChange::Removed)
    m_store->deleteCookie(CookieToQt(cookie), OriginOf(cookie));
  else
    m_store->setCookie(CookieToQt(cookie), OriginOf(cookie));
}

}  // namespace jhc
