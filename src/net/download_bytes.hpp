#pragma once
// Raw download with a time-out: pictures, service answers, category data.
// Its own engine (RunDownloadRequest) runs on the caller's thread, waits on
// the transfer loop within the time-out and publishes the transfer's handles
// as soon as they exist; whoever stops the call closes them.
//
// Waiting: with processEvents set and `window` given and current, the wait
// keeps calling window->processPendingEvents(); otherwise it blocks. Either
// way it ends within the time-out.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/window_thread.hpp"
#include "net/http_session.hpp"
#include "net/transfer_outcome.hpp"

namespace jhc {

struct DownloadOptions {
  std::string address;                     // an "http://" address
  std::string method;                      // "GET" or "POST" in any case; empty means GET
  std::string body;                        // sent with POST
  std::string cookies;                     // value of the "Cookie: " header
  std::string* receivedCookies = nullptr;  // out: "name=value; name=value"; untouched unless given
  std::string proxy;                       // "host:port"; empty (spaces ignored): direct
  int timeoutSeconds = 90;                 // 0 also means kDefaultDownloadTimeout
  bool processEvents = false;
  WindowThread* window = nullptr;  // see the note at the top of this file
  std::string extraHeaders;
  std::string userName;  // server credentials; never logged
  std::string password;
  std::string* responseHeaders = nullptr;  // out: raw header block; untouched unless given
  bool saveCookies = false;                // also store the response's cookies in the process jar
  // Replaces timeoutSeconds with a finer value (tests, benchmarks).
  std::optional<std::chrono::milliseconds> timeoutOverride;
  // The largest body taken; nothing: the configured cap for service answers.
  std::optional<std::size_t> maxBytes;
  // An outside stop (a run's): cancelling it ends this download at once.
  std::shared_ptr<TransferCancel> stop;
};

// How long a download may take: the override, else timeoutSeconds, 0
// meaning the default of 90 seconds.
inline constexpr std::chrono::seconds kDefaultDownloadTimeout{90};
std::chrono::milliseconds DownloadTimeout(const DownloadOptions& options);

// Ok with the whole body, or TimedOut/Failed with no body: a transfer that
// failed, ended short of its announced length or went over its cap gives
// nothing, never part of an answer. headers and cookies are filled only when
// the options ask for them; out options are written only on completion.
TransferOutcome DownloadOutcome(const DownloadOptions& options);

// The same download without waiting: done is told its outcome once, on the
// transfer loop's thread (on the caller's when nothing could be sent). The
// time-out ends the transfer; processEvents and window are not used. Out
// options are written before done runs.
void StartDownload(const DownloadOptions& options, std::function<void(TransferOutcome)> done);

// The body, or empty bytes on a time-out, an incomplete transfer or nothing
// received. Never throws.
std::string DownloadBytes(const DownloadOptions& options);

struct DownloadRequest {
  std::string address;
  std::string method;
  std::string body;
  std::string cookies;
  bool wantCookies = false;
  std::string proxy;
  std::string extraHeaders;
  std::string userName;
  std::string password;
  bool wantHeaders = false;
  bool saveCookies = false;
  std::size_t maxBytes = 0;  // 0: no cap
};

struct DownloadResult {
  bool completed = false;
  TransferFailure failure = TransferFailure::NotSent;  // None when the whole body arrived
  std::string responseHeaders;
  std::string receivedCookies;
  std::string responseBody;
  int httpStatus = 0;  // of the final answer, 0 when none came
  std::shared_ptr<HttpRequest> request;
  std::shared_ptr<InternetConnection> connection;
  std::shared_ptr<InternetSession> internet;
};

// Where the worker publishes its results and the caller takes the one present
// when its wait ends. Publishing and taking exclude each other; after take()
// the exchange is closed and a later publish is refused (the worker then
// closes its own handles).
class DownloadExchange {
 public:
  // False when the caller has already taken its result.
  bool publish(DownloadResult result);
  // The result present now (nothing when none was published); closes the exchange.
  std::optional<DownloadResult> take();

 private:
  std::mutex m_mutex;
  bool m_taken = false;
  std::optional<DownloadResult> m_result;
};

// The worker side: performs the request and publishes a first result (not
// completed, handles only) right before sending and the final one at the end.
// Publishes nothing when a handle cannot be opened. Never throws.
void RunDownloadRequest(const DownloadRequest& request, DownloadExchange& exchange);
// Same, with every handle also attached to `cancel` (the process's shutdown
// uses it to stop transfers whose callers have gone).
void RunDownloadRequest(const DownloadRequest& request, DownloadExchange& exchange,
                        const std::shared_ptr<TransferCancel>& cancel);
// Same, the wait in the send bounded by `wait` (the transfer then ends as
// timed out).
void RunDownloadRequest(const DownloadRequest& request, DownloadExchange& exchange,
                        const std::shared_ptr<TransferCancel>& cancel, const TransferWait& wait);

}  // namespace jhc
