#pragma once
// What one transfer came to, as every request engine reports it: the page
// request, the raw download and the HTTP-object fetch.
#include <string>
#include <string_view>

namespace jhc {

enum class TransferStatus { Ok, TimedOut, Failed };

// Why a transfer did not end well; None for Ok.
enum class TransferFailure {
  None,
  Network,    // no connection, a send or read that failed, nothing received
  Cut,        // the answer ended short of its announced length
  TooLarge,   // the answer went over its cap
  Cancelled,  // stopped from outside (a run's stop, the process ending)
  TimedOut,   // the wait or a phase ran out of time
  NotSent,    // the request was never sent (a method the engine does not send)
  Untrusted,  // the peer's certificate was refused (no trusted CA, wrong name, expired)
};

struct TransferOutcome {
  TransferStatus status = TransferStatus::Failed;
  TransferFailure failure = TransferFailure::Network;
  std::string body;
  std::string headers;  // the raw response header block, when it was asked for
  std::string cookies;  // the received cookies, in the engine's own form, when asked for
  // The status code of the final answer, 0 when none came. A transfer is
  // Ok whatever the code: callers read the body, and a 404 page is one.
  int httpStatus = 0;

  bool ok() const { return status == TransferStatus::Ok; }

  static TransferOutcome Success(std::string body) {
    TransferOutcome o;
    o.status = TransferStatus::Ok;
    o.failure = TransferFailure::None;
    o.body = std::move(body);
    return o;
  }
  static TransferOutcome Failure(TransferFailure why) {
    TransferOutcome o;
    o.status = why == TransferFailure::TimedOut ? TransferStatus::TimedOut : TransferStatus::Failed;
    o.failure = why;
    return o;
  }
};

// Why a transfer failed, for the log (GBK); empty for None.
std::string TransferFailureText(TransferFailure failure);

// Why what a transfer brought is no answer, for the log (GBK): the failure
// ("连接失败", "证书不受信任", ...), else for an answer with a status code
// of 400 or above "HTTP 状态码 N", else empty.
std::string TransferReasonText(const TransferOutcome& outcome);

// The status code of the first line of a response header block
// ("HTTP/1.1 404 Not Found"), 0 when there is none.
int HttpStatusOfHeaders(std::string_view headerBlock);

// The operation-log line for an answer over its limit (without the time stamp).
std::string AnswerTooLargeLogLine(std::string_view address);

}  // namespace jhc
