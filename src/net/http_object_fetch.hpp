#pragma once
// A synchronous fetch on the calling thread, the way a scriptable HTTP
// request object does it: each phase (resolve, connect, send, receive)
// bounded by its own time-out. Used for description pictures.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/http_session.hpp"
#include "net/transfer_outcome.hpp"

namespace jhc {

struct HttpObjectOptions {
  std::string address;
  // In/out: empty (or not given) means "GET"; an empty variable gets "GET" written back.
  std::string* method = nullptr;
  std::string body;
  std::string cookies;  // the "Cookie" header, only when not empty
  // In/out: the response's cookies are appended ("; " between) when given.
  std::string* receivedCookies = nullptr;
  std::string proxy;          // "host:port"
  int timeoutSeconds = 15;    // each phase; 0 also means 15
  std::string proxyUser;      // never logged
  std::string proxyPassword;  // never logged
  // In/out: the "Referrer" header; empty (or not given) means the address,
  // and an empty variable gets the address written back.
  std::string* referrer = nullptr;
  // Replaces timeoutSeconds with a finer value (tests, benchmarks).
  std::optional<std::chrono::milliseconds> timeoutOverride;
  // The largest body taken; nothing: the configured picture cap.
  std::optional<std::size_t> maxBytes;
  // An outside stop (a run's): cancelling it ends this fetch at once.
  std::shared_ptr<TransferCancel> stop;
};

// Ok with the whole body; TimedOut when a phase ran out of time; Failed
// otherwise. A failed or cut transfer gives no body, never part of one.
// cookies holds what was appended to receivedCookies, when asked for.
TransferOutcome HttpObjectOutcome(const HttpObjectOptions& options);
// The same fetch without waiting: done is told its outcome once, on the
// transfer loop's thread (on the caller's when nothing could be sent). Out
// options are written before done runs.
void StartHttpObject(const HttpObjectOptions& options, std::function<void(TransferOutcome)> done);

// The response body, empty bytes when nothing whole was received. Never throws.
std::string FetchWithHttpObject(const HttpObjectOptions& options);

}  // namespace jhc
