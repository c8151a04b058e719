#include "net/cookie_jar.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <mutex>

#include "net/url_parts.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool DomainMatches(const Cookie& c, const std::string& host) {
  if (host == c.domain) return true;
  if (!c.includeSubdomains) return false;
  return host.size() > c.domain.size() && host.ends_with(c.domain) && host[host.size() - c.domain.size() - 1] == '.';
}

bool PathMatches(const std::string& cookiePath, const std::string& requestPath) {
  if (requestPath == cookiePath) return true;
  if (!requestPath.starts_with(cookiePath)) return false;
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The request path without its query, for path matching.
std::string PathOnly(const std::string& path) {
  std::string p = path.substr(0, path.find_first_of("?#"));
  return p.empty() ? "/" : p;
}

std::string DefaultPath(const std::string& requestPath) {
  std::string p = PathOnly(requestPath);
  std::size_t slash = p.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return p.substr(0, slash);
}

bool Expired(const Cookie& c, std::int64_t now) { return c.expires != 0 && c.expires <= now; }

Cookie Normalised(const Cookie& given) {
  Cookie c = given;
  c.domain = AsciiLowerGbk(c.domain);
  if (!c.domain.empty() && c.domain.front() == '.') {
    c.domain.erase(0, 1);
    c.includeSubdomains = true;
  }
  if (c.path.empty()) c.path.push_back('/');
  return c;
}

}  // namespace

struct CookieJar::State {
  mutable std::mutex mutex;
  std::vector<Cookie> cookies;  // in order of creation
  Signal<const Cookie&, CookieChange> changed;

  void notify(const Cookie& c, CookieChange change) { changed.emit(c, change); }
};

CookieJar::CookieJar() : m_state(std::make_unique<State>()) {}
CookieJar::~CookieJar() = default;

bool CookieJar::setCookie(std::string_view url, std::string_view name, std::string_view data) {
  std::string_view cleanName = TrimAscii(name);
  if (cleanName.empty()) return false;
  std::string header(cleanName);
  header += '=';
  header += data;
  return setCookieHeader(url, header);
}

bool CookieJar::setCookieHeader(std::string_view url, std::string_view setCookieValue) {
  UrlParts parts = ParseUrl(url);
  if (parts.host.empty()) return false;
  std::string_view rest = setCookieValue;
  std::size_t semi = rest.find(';');
  std::string_view pair = TrimAscii(rest.substr(0, semi));
  std::size_t eq = pair.find('=');
  if (eq == std::string_view::npos) return false;
  Cookie c;
  c.name = std::string(TrimAscii(pair.substr(0, eq)));
  c.value = std::string(TrimAscii(pair.substr(eq + 1)));
  if (c.name.empty()) return false;
  c.domain = parts.host;
  c.path = DefaultPath(parts.path);
  bool remove = false;
  bool haveMaxAge = false;
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  while (semi != std::string_view::npos) {
    rest.remove_prefix(semi + 1);
    semi = rest.find(';');
    std::string_view attr = TrimAscii(rest.substr(0, semi));
    std::size_t aeq = attr.find('=');
    std::string key = AsciiLowerGbk(TrimAscii(attr.substr(0, aeq)));
    std::string_view val = aeq == std::string_view::npos ? std::string_view() : TrimAscii(attr.substr(aeq + 1));
    if (key == "domain" && !val.empty()) {
      std::string d = AsciiLowerGbk(val);
      while (!d.empty() && d.front() == '.') d.erase(0, 1);
      // A cookie may only widen to a domain the answering host belongs to.
      if (d.empty() || !(parts.host == d || (parts.host.ends_with("." + d)))) return false;
      if (d.find('.') == std::string::npos && d != parts.host) return false;
      c.domain = d;
      c.includeSubdomains = true;
    } else if (key == "path" && !val.empty() && val.front() == '/') {
      c.path = std::string(val);
    } else if (key == "expires" && !haveMaxAge) {
      std::string v(val);
      time_t t = curl_getdate(v.c_str(), nullptr);
      if (t != -1) {
        c.expires = static_cast<std::int64_t>(t);
        if (c.expires <= now) remove = true;
        if (c.expires == 0) c.expires = 1;
      }
    } else if (key == "max-age") {
      std::int64_t seconds = 0;
      auto [end, ec] = std::from_chars(val.data(), val.data() + val.size(), seconds);
      if (ec == std::errc() && end == val.data() + val.size()) {
        haveMaxAge = true;
        remove = seconds <= 0;
        c.expires = remove ? 1 : now + seconds;
      }
    } else if (key == "secure") {
      c.secure = true;
    } else if (key == "httponly") {
      c.httpOnly = true;
    }
  }
  if (remove)
    this->remove(c);
  else
    put(c);
  return true;
}

void CookieJar::put(const Cookie& given) {
  Cookie cookie = Normalised(given);
  if (cookie.name.empty() || cookie.domain.empty()) return;
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  if (Expired(cookie, now)) {
    remove(cookie);
    return;
  }
  CookieChange change = CookieChange::Added;
  {
    std::lock_guard lock(m_state->mutex);
    auto it = std::find_if(m_state->cookies.begin(), m_state->cookies.end(),
                           [&](const Cookie& c) { return c.sameSlot(cookie); });
    if (it != m_state->cookies.end()) {
      if (*it == cookie) return;
      *it = cookie;
      change = CookieChange::Changed;
    } else {
      m_state->cookies.push_back(cookie);
    }
  }
  m_state->notify(cookie, change);
}

void CookieJar::remove(const Cookie& given) {
  Cookie cookie = Normalised(given);
  Cookie removed;
  {
    std::lock_guard lock(m_state->mutex);
    auto it = std::find_if(m_state->cookies.begin(), m_state->cookies.end(),
                           [&](const Cookie& c) { return c.sameSlot(cookie); });
    if (it == m_state->cookies.end()) return;
    removed = *it;
    m_state->cookies.erase(it);
  }
  m_state->notify(removed, CookieChange::Removed);
}

std::string CookieJar::cookieHeaderFor(std::string_view url) const {
  UrlParts parts = ParseUrl(url);
  std::string path = PathOnly(parts.path);
  bool secure = parts.scheme == "https";
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  std::vector<const Cookie*> chosen;
  std::lock_guard lock(m_state->mutex);
  for (const Cookie& c : m_state->cookies) {
    if (Expired(c, now) || (c.secure && !secure)) continue;
    if (!DomainMatches(c, parts.host) || !PathMatches(c.path, path)) continue;
    chosen.push_back(&c);
  }
  // Longer paths first, as browsers send them; creation order otherwise.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
  std::string header;
  for (const Cookie* c : chosen) {
    if (!header.empty()) header += "; ";
    header += c->name + "=" + c->value;
  }
  return header;
}

std::vector<Cookie> CookieJar::allCookies() const {
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  std::lock_guard lock(m_state->mutex);
  std::vector<Cookie> out;
  for (const Cookie& c : m_state->cookies)
    if (!Expired(c, now)) out.push_back(c);
  return out;
}

void CookieJar::clear() {
  std::vector<Cookie> old;
  {
    std::lock_guard lock(m_state->mutex);
    old.swap(m_state->cookies);
  }
  for (const Cookie& c : old) m_state->notify(c, CookieChange::Removed);
}

Subscription CookieJar::subscribe(Listener listener) { return m_state->changed.connect(std::move(listener)); }

CookieJar& ProcessCookieJar() {
  static CookieJar jar;
  return jar;
}

}  // namespace jhc
