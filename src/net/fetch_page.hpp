#pragma once
// The general page read: one HTTP request run by the process's transfer loop,
// the caller's wait on it bounded by the time-out, the body optionally
// converted to GBK.
//
// Waiting and the window thread: when `window` is given and the caller runs on
// that window thread (window->isCurrent()), the wait keeps calling
// window->processPendingEvents(), so the window stays usable (callers must
// tolerate re-entry). On any other thread, or with no window, the wait simply
// blocks. The item list passes its WindowThread; the batch workers pass none.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/window_thread.hpp"
#include "net/code_page_conversion.hpp"
#include "net/http_session.hpp"
#include "net/request_method.hpp"
#include "net/transfer_outcome.hpp"

namespace jhc {

// The text returned in place of a body when the wait times out.
extern const std::string kFetchTimeoutText;

struct FetchOptions {
  std::string address;
  RequestMethod method = RequestMethod::Get;
  std::string proxy;                       // "host:port" of an HTTP proxy; empty: direct
  std::string extraHeaders;                // header lines, each ended by "\r\n"
  std::string body;                        // sent with POST
  std::string cookies;                     // value of the "Cookie: " header; empty: the process jar is used
  int timeoutSeconds = 60;                 // the whole wait; 0 means give up at once
  std::string* responseHeaders = nullptr;  // out: raw header block; untouched unless given
  CodePageConversion conversion = CodePageConversion::None;
  std::string* receivedCookies = nullptr;  // out: "name=value;name=value;"; untouched unless given
  bool followRedirects = true;
  WindowThread* window = nullptr;  // see the note at the top of this file
  // Replaces timeoutSeconds with a finer value (tests, benchmarks).
  std::optional<std::chrono::milliseconds> timeoutOverride;
  // The largest body taken; nothing: the configured page cap.
  std::optional<std::size_t> maxBytes;
  // An outside stop (a run's): cancelling it ends this fetch at once.
  std::shared_ptr<TransferCancel> stop;
};

// The whole outcome: Ok with the (converted) body; TimedOut with nothing;
// Failed with the body as far as it came (nothing when it went over its cap
// or was cancelled). headers and cookies are filled only when the options ask
// for them. The out options are written only when the request ended in time.
TransferOutcome FetchPageOutcome(const FetchOptions& options);
// The same fetch without waiting: done is told its outcome once, on the
// transfer loop's thread (on the caller's when nothing could be sent). The
// time-out ends the transfer; window is not used. Out options are written
// before done runs.
void StartFetchPage(const FetchOptions& options, std::function<void(TransferOutcome)> done);

// The body (converted as asked), kFetchTimeoutText on a time-out, or empty
// bytes for a blank address or a failed request. Never throws.
std::string FetchPage(const FetchOptions& options);
// The text FetchPage gives for an outcome: the time-out text on a time-out.
std::string PageText(TransferOutcome outcome);

// The exchange record between FetchPage and its worker. FetchPage fills the
// request fields, RunPageRequest the result fields.
struct FetchRecord {
  std::string address;  // with "http://" put in front when no scheme was written
  std::string method;   // "GET" or "POST"
  std::string proxy;
  std::string extraHeaders;
  std::string body;
  std::string cookies;
  bool followRedirects = true;
  std::size_t maxBytes = 0;  // 0: no cap

  TransferFailure failure = TransferFailure::NotSent;  // None when a whole response arrived
  std::string responseBody;                            // every byte received, zero bytes included
  std::string receivedCookies;                         // "name=value;" for each Set-Cookie line
  std::string responseHeaders;                         // status line and header lines, CR LF separated
};

// Runs the request the record describes and fills its result fields (empty on
// failure). Blocks the calling thread; never throws. When `cancel` is given,
// every handle of the request is attached to it, so cancelling it makes a
// pending send or read fail at once and the request ends promptly. `wait`
// bounds the wait (the request then fails as timed out).
void RunPageRequest(FetchRecord& record);
void RunPageRequest(FetchRecord& record, const std::shared_ptr<TransferCancel>& cancel);
void RunPageRequest(FetchRecord& record, const std::shared_ptr<TransferCancel>& cancel, const TransferWait& wait);

}  // namespace jhc
