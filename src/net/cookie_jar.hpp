#pragma once
// The process-wide cookie store: every request that carries no explicit
// cookies reads and writes it, the engines store received cookies in it, and
// the embedded browser is kept in step with it through the listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.hpp"
#include "text/gbk.hpp"

namespace jhc {

struct Cookie {
  std::string domain;              // lower case, no leading dot (the jar strips one it is given)
  bool includeSubdomains = false;  // true when set with a Domain attribute
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  std::int64_t expires = 0;  // Unix seconds; 0 for a session cookie
  std::string name;
  std::string value;

  // Same domain (a leading dot and letter case aside), path and name.
  bool sameSlot(const Cookie& other) const {
    return SameDomain(domain, other.domain) && path == other.path && name == other.name;
  }
  static bool SameDomain(std::string_view a, std::string_view b) {
    if (!a.empty() && a.front() == '.') a.remove_prefix(1);
    if (!b.empty() && b.front() == '.') b.remove_prefix(1);
    return EqualsNoCase(a, b);
  }
  bool operator==(const Cookie&) const = default;
};

enum class CookieChange { Added, Changed, Removed };

class CookieJar {
 public:
  using Listener = std::function<void(const Cookie& cookie, CookieChange change)>;

  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // What InternetSetCookie does: stores the cookie `name` for the address
  // `url`, where data is the value followed by its attributes
  // ("v; path=/; domain=.x.com; expires=..."). An expiry in the past removes
  // the cookie. False when the address has no host or the name is empty.
  bool setCookie(std::string_view url, std::string_view name, std::string_view data);
  // Same from a whole Set-Cookie header value ("name=value; attrs").
  bool setCookieHeader(std::string_view url, std::string_view setCookieValue);
  // Stores a cookie as given (the browser's side of the sync); a domain
  // written ".example.com" is kept as "example.com" with includeSubdomains.
  void put(const Cookie& cookie);
  void remove(const Cookie& cookie);

  // The "name=value; name=value" text a request to url would carry.
  std::string cookieHeaderFor(std::string_view url) const;
  // Every cookie that has not expired.
  std::vector<Cookie> allCookies() const;
  void clear();

  // Called after each change, from the thread that made it (often an HTTP
  // worker), with no lock of the jar held; writing back an identical cookie
  // from a listener is a no-op, so a two-way sync does not loop.
  [[nodiscard]] Subscription subscribe(Listener listener);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The one jar of the process; all members are safe to call from any thread.
CookieJar& ProcessCookieJar();

}  // namespace jhc
