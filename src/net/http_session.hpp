#pragma once
// The HTTP session layer the engines are written against, shaped like a
// platform internet client: an internet session (agent, proxy), a
// connection (host, port, credentials), a request (method, path, flags) that
// is sent with a header text and a body and read in chunks.
//
// Every handle may be closed from any thread at any time: a pending send or
// read on the request (or on a request below a closed connection or session)
// then fails at once. Everything else on a request (add headers, send, read,
// raw headers) belongs to the one thread that runs the transfer.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/transfer_outcome.hpp"
#include "net/transfer_wait.hpp"

namespace jhc {

// Request flags, named after the platform's.
enum RequestFlags : unsigned {
  kFlagReload = 1u << 0,                 // never answer from a cache
  kFlagNeedFile = 1u << 1,               // (accepted; there is no cache file)
  kFlagNoCookies = 1u << 2,              // neither send nor store jar cookies
  kFlagNoAutoRedirect = 1u << 3,         // hand redirect responses back as they are
  kFlagSecure = 1u << 4,                 // TLS, with certificate checks
  kFlagIgnoreRedirectToHttps = 1u << 5,  // a plain request may be redirected to https
};

class HandleBase {
 public:
  virtual ~HandleBase() = default;
  // Idempotent; from any thread.
  virtual void close() = 0;
  virtual bool closed() const = 0;
};

class InternetSession;
class InternetConnection;
class HttpRequest;

// Closes every handle registered with it, and refuses later ones: the way an
// abandoned transfer is stopped without touching its thread. A cancel is a
// handle itself, so one cancel can stand for a group of transfers (a run's
// stop attaches each transfer's own cancel to it).
class TransferCancel final : public HandleBase {
 public:
  void cancel();
  bool cancelled() const;
  // False (and the handle is closed) when the cancel already happened.
  bool attach(const std::shared_ptr<HandleBase>& handle);
  void close() override { cancel(); }
  bool closed() const override { return cancelled(); }

 private:
  mutable std::mutex m_mutex;
  bool m_cancelled = false;
  std::vector<std::weak_ptr<HandleBase>> m_handles;
};

// proxyList: empty for a direct connection; "http=host:port" for a proxy that
// plain requests use (secure ones go direct, as the platform's list meant);
// "host:port" for a proxy every request uses. Null when the list is malformed.
std::shared_ptr<InternetSession> OpenInternetSession(std::string agent, const std::string& proxyList);
// Null when the session is closed or the host is empty.
std::shared_ptr<InternetConnection> ConnectInternet(const std::shared_ptr<InternetSession>& session, std::string host,
                                                    int port, std::string userName, std::string password);
// Null when the connection is closed or the method is empty.
std::shared_ptr<HttpRequest> OpenHttpRequest(const std::shared_ptr<InternetConnection>& connection, std::string method,
                                             std::string objectPath, std::string version, unsigned flags);

class InternetSession : public HandleBase {
 public:
  virtual const std::string& agent() const = 0;
};

class InternetConnection : public HandleBase {};

class HttpRequest : public HandleBase {
 public:
  // Header lines ("Name: value\r\n"...) added to the request itself.
  virtual bool addHeaders(std::string_view headerText) = 0;
  // Per-phase limits (resolve, connect, send, receive); a phase that makes no
  // progress for its limit fails the transfer. Default: no limit.
  virtual void setTimeouts(std::chrono::milliseconds resolve, std::chrono::milliseconds connect,
                           std::chrono::milliseconds send, std::chrono::milliseconds receive) = 0;
  // Credentials offered to the session's proxy; never logged.
  virtual void setProxyCredentials(std::string userName, std::string password) = 0;
  // The largest body taken; a longer one (announced or received) fails the
  // transfer with TransferFailure::TooLarge. Default: no cap.
  virtual void setMaxBodyBytes(std::size_t bytes) = 0;
  // The bound of the caller's wait in send(): when the deadline passes the
  // transfer ends as timed out; with the caller's window thread given, its
  // events are processed while waiting. Default: no bound, no events.
  virtual void setWait(TransferWait wait) = 0;
  // Sends the request with the extra header text and the body and receives
  // the response, following redirects unless kFlagNoAutoRedirect (never from
  // https to plain http). The header lines go out as written, blank lines
  // dropped; the client adds no Accept, Content-Type or Expect line of its
  // own, and Content-Length is always the body's real length. Without
  // kFlagNoCookies the jar's cookies are sent (unless the text has a Cookie
  // line) and every Set-Cookie of every hop is stored in the jar. False when
  // no response arrived or the handle was closed.
  virtual bool send(std::string_view headerText, std::string_view body) = 0;
  // Sends as send() does without waiting: done is called once with send()'s
  // result, on the transfer loop's thread (on the caller's when nothing could
  // be started). The wait's deadline ends the transfer as timed out; its
  // window is not used. The request stays alive until done has run.
  virtual void sendAsync(std::string_view headerText, std::string_view body, std::function<void(bool)> done) = 0;
  // Up to `capacity` body bytes into buffer; false on failure or close; 0
  // bytes read with true means the end of the whole body. A body that ended
  // short of its announced length, or went over its cap, fails its last read.
  virtual bool read(char* buffer, std::size_t capacity, std::size_t& bytesRead) = 0;
  // The rest of the body appended to out in one step (moved when out is
  // empty, so a large answer is never copied); same result as reading it in
  // chunks.
  virtual bool readRest(std::string& out) = 0;
  // How the last send ended: None when a whole response arrived.
  virtual TransferFailure failure() const = 0;
  // The final response's status line and header lines, each ended by CR LF,
  // then one more CR LF. Nothing when no response was received or when the
  // block needs more than bufferChars characters (its closing zero counted).
  virtual std::optional<std::string> rawHeaders(std::size_t bufferChars = 2048) const = 0;
  // The address the request was sent to last (after redirects).
  virtual std::string finalUrl() const = 0;
};

}  // namespace jhc
