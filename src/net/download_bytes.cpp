#include "net/download_bytes.hpp"

#include <array>
#include <functional>

#include "io/read_limits.hpp"
#include "net/cookie_jar.hpp"
#include "net/request_text.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc {

namespace {

constexpr std::string_view kDownloadAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::string_view kDownloadAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

void CloseAll(const std::shared_ptr<HttpRequest>& request, const std::shared_ptr<InternetConnection>& connection,
              const std::shared_ptr<InternetSession>& internet) {
  if (request) request->close();
  if (connection) connection->close();
  if (internet) internet->close();
}

}  // namespace

bool DownloadExchange::publish(DownloadResult result) {
  std::lock_guard lock(m_mutex);
  if (m_taken) return false;
  m_result = std::move(result);
  return true;
}

std::optional<DownloadResult> DownloadExchange::take() {
  std::lock_guard lock(m_mutex);
  m_taken = true;
  std::optional<DownloadResult> r = std::move(m_result);
  m_result.reset();
  return r;
}

void RunDownloadRequest(const DownloadRequest& request, DownloadExchange& exchange) {
  RunDownloadRequest(request, exchange, nullptr);
}

void RunDownloadRequest(const DownloadRequest& request, DownloadExchange& exchange,
                        const std::shared_ptr<TransferCancel>& cancel) {
  RunDownloadRequest(request, exchange, cancel, TransferWait{});
}

namespace {

// The handles of one download and what goes out with it.
struct PreparedDownload {
  std::shared_ptr<HttpRequest> request;
  std::shared_ptr<InternetConnection> connection;
  std::shared_ptr<InternetSession> internet;
  std::string host;
  std::string headers;
  bool sendable = true;  // GET or POST; anything else is never sent
};

// Opens the handles and writes the header text; nothing when a handle cannot
// be opened (or the cancel has come).
std::optional<PreparedDownload> PrepareDownload(const DownloadRequest& in,
                                                const std::shared_ptr<TransferCancel>& cancel) {
  const std::string& address = in.address;
  std::size_t schemeAt = address.find("http://");
  std::size_t start = schemeAt == std::string::npos ? 0 : schemeAt + 7;
  std::size_t slash = address.find('/', start);
  std::string hostPort = address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  std::size_t colon = hostPort.find(':');
  PreparedDownload p;
  p.host = AsciiLowerGbk(hostPort.substr(0, colon));
  int port = colon == std::string::npos ? 80 : LeadingPortNumber(std::string_view(hostPort).substr(colon + 1));
  std::size_t hostAt = FindGbk(address, p.host, 0, Case::Ignore);
  std::size_t pathAt = hostAt == std::string::npos ? std::string::npos : address.find('/', hostAt);
  std::string objectPath = pathAt == std::string::npos ? "/" : address.substr(pathAt);

  std::string proxy = WithoutSpaces(in.proxy);
  p.internet = OpenInternetSession(std::string(kDownloadAgent), proxy.empty() ? std::string() : "http=" + proxy);
  if (!p.internet || (cancel && !cancel->attach(p.internet))) return std::nullopt;
  std::string user = WithoutSpaces(in.userName).empty() ? std::string() : in.userName;
  std::string password = WithoutSpaces(in.password).empty() ? std::string() : in.password;
  p.connection = ConnectInternet(p.internet, p.host, port, user, password);
  if (!p.connection) {
    p.internet->close();
    return std::nullopt;
  }
  bool explicitCookies = !Trim(in.cookies).empty();
  unsigned flags = kFlagReload;
  if (explicitCookies && !in.saveCookies) flags |= kFlagNoCookies;
  std::string method = in.method.empty() ? "GET" : in.method;
  p.request = OpenHttpRequest(p.connection, method, objectPath, "HTTP/1.1", flags);
  if (!p.request) {
    CloseAll(nullptr, p.connection, p.internet);
    return std::nullopt;
  }

  p.headers = in.extraHeaders;
  if (!ContainsNoCase(p.headers, "Accept: ")) p.headers += kDownloadAccept;
  if (!ContainsNoCase(p.headers, "Referer: ")) p.headers += "Referer: " + address + "\r\n";
  if (!ContainsNoCase(p.headers, "Accept-Language: ")) p.headers += "Accept-Language: zh-cn\r\n";
  if (explicitCookies) p.request->addHeaders("Cookie: " + in.cookies + "\r\n");
  std::string upper = AsciiUpperGbk(in.method);
  if (upper == "POST" && !in.body.empty()) {
    if (!ContainsNoCase(p.headers, "Content-Type: "))
      p.headers += "Content-Type: application/x-www-form-urlencoded\r\n";
    p.headers += "Content-Length: " + std::to_string(in.body.size()) + "\r\n";
  }
  p.sendable = upper.empty() || upper == "GET" || upper == "POST";
  return p;
}

// The body to send: POST's only.
std::string_view BodyToSend(const DownloadRequest& in) {
  return AsciiUpperGbk(in.method) == "POST" ? std::string_view(in.body) : std::string_view();
}

// After the send: the body, how it ended, and the headers and cookies asked for.
DownloadResult FinishDownload(const DownloadRequest& in, const PreparedDownload& p) {
  DownloadResult result;
  const std::shared_ptr<HttpRequest>& request = p.request;
  request->readRest(result.responseBody);
  result.failure = request->failure();
  // Part of a picture is worse than none: the retry and failure paths need
  // to see the failure.
  if (result.failure != TransferFailure::None) std::string().swap(result.responseBody);

  std::string block;
  if (auto raw = request->rawHeaders(2048)) block = std::string(UpToFirstZero(*raw));
  result.httpStatus = HttpStatusOfHeaders(block);
  if (in.wantCookies && block.find("Set-Cookie:") != std::string::npos) {
    ForEachHeaderLine(block, [&](const std::string& line) {
      if (line.find("Set-Cookie") == std::string::npos) return;
      std::size_t eq = line.find('=');
      std::size_t semi = eq == std::string::npos ? std::string::npos : line.find(';', eq);
      if (semi == std::string::npos || semi == eq + 1) return;
      std::string cookie = Trim(TextAround(line, "Set-Cookie:", ";"));
      if (!result.receivedCookies.empty()) result.receivedCookies += "; ";
      result.receivedCookies += cookie;
    });
  }
  if (in.saveCookies) {
    ForEachHeaderLine(block, [&](const std::string& line) {
      if (line.find("Set-Cookie") == std::string::npos) return;
      std::string rest = line.size() > 12 ? line.substr(12) : std::string();
      std::size_t eq = rest.find('=');
      if (eq != std::string::npos)
        ProcessCookieJar().setCookie("http://" + p.host, rest.substr(0, eq), rest.substr(eq + 1));
    });
  }
  if (in.wantHeaders) result.responseHeaders = block;
  result.completed = true;
  result.request = request;
  result.connection = p.connection;
  result.internet = p.internet;
  return result;
}

DownloadRequest RequestOf(const DownloadOptions& options) {
  DownloadRequest req;
  req.address = options.address;
  req.method = options.method;
  req.body = options.body;
  req.cookies = options.cookies;
  req.wantCookies = options.receivedCookies != nullptr;
  req.proxy = options.proxy;
  req.extraHeaders = options.extraHeaders;
  req.userName = options.userName;
  req.password = options.password;
  req.wantHeaders = options.responseHeaders != nullptr;
  req.saveCookies = options.saveCookies;
  req.maxBytes = options.maxBytes ? *options.maxBytes : CurrentReadLimits().serviceBytes;
  return req;
}

// What the caller is told, from the result the engine left (nothing when it
// published none); the handles are closed.
TransferOutcome OutcomeOf(const DownloadOptions& options, std::optional<DownloadResult> result,
                          const TransferCancel& cancel) {
  if (result) CloseAll(result->request, result->connection, result->internet);
  // A stop that came before the engine got going still reads as the stop.
  const bool cancelled = cancel.cancelled();
  if (cancelled && (!result || result->failure != TransferFailure::None))
    return TransferOutcome::Failure(TransferFailure::Cancelled);
  if (result && result->completed && result->failure == TransferFailure::TimedOut)
    return TransferOutcome::Failure(TransferFailure::TimedOut);
  if (!result) return TransferOutcome::Failure(TransferFailure::Network);
  if (!result->completed) return TransferOutcome::Failure(TransferFailure::NotSent);
  if (options.responseHeaders) *options.responseHeaders = result->responseHeaders;
  if (options.receivedCookies) *options.receivedCookies = result->receivedCookies;
  TransferOutcome outcome = TransferOutcome::Failure(result->failure);
  if (result->failure == TransferFailure::None) outcome = TransferOutcome::Success(std::move(result->responseBody));
  outcome.httpStatus = result->httpStatus;
  if (options.responseHeaders) outcome.headers = std::move(result->responseHeaders);
  if (options.receivedCookies) outcome.cookies = std::move(result->receivedCookies);
  return outcome;
}

}  // namespace

std::chrono::milliseconds DownloadTimeout(const DownloadOptions& options) {
  if (options.timeoutOverride) return *options.timeoutOverride;
  if (options.timeoutSeconds == 0) return kDefaultDownloadTimeout;
  return std::chrono::seconds(options.timeoutSeconds);
}

void RunDownloadRequest(const DownloadRequest& in, DownloadExchange& exchange,
                        const std::shared_ptr<TransferCancel>& cancel, const TransferWait& wait) {
  std::optional<PreparedDownload> p = PrepareDownload(in, cancel);
  if (!p) return;
  DownloadResult first;
  first.request = p->request;
  first.connection = p->connection;
  first.internet = p->internet;
  if (!exchange.publish(std::move(first))) {
    CloseAll(p->request, p->connection, p->internet);
    return;
  }
  if (!p->sendable) {
    // Nothing is sent; the caller is left nothing to close.
    CloseAll(p->request, p->connection, p->internet);
    exchange.publish(DownloadResult{});
    return;
  }
  if (in.maxBytes > 0) p->request->setMaxBodyBytes(in.maxBytes);
  p->request->setWait(wait);
  p->request->send(p->headers, BodyToSend(in));
  if (!exchange.publish(FinishDownload(in, *p))) CloseAll(p->request, p->connection, p->internet);
}

TransferOutcome DownloadOutcome(const DownloadOptions& options) {
  const DownloadRequest req = RequestOf(options);
  // The call's own cancel, tied to the outside stop.
  auto cancel = std::make_shared<TransferCancel>();
  if (options.stop && !options.stop->attach(cancel)) return TransferOutcome::Failure(TransferFailure::Cancelled);
  const auto start = std::chrono::steady_clock::now();
  // One deadline bounds the wait even under steady window traffic.
  DownloadExchange exchange;
  RunDownloadRequest(req, exchange, cancel,
                     TransferWait{start + DownloadTimeout(options), options.processEvents ? options.window : nullptr});
  return OutcomeOf(options, exchange.take(), *cancel);
}

void StartDownload(const DownloadOptions& options, std::function<void(TransferOutcome)> done) {
  struct Download {
    DownloadOptions options;
    DownloadRequest request;
    std::shared_ptr<TransferCancel> cancel = std::make_shared<TransferCancel>();
    PreparedDownload prepared;
    std::function<void(TransferOutcome)> done;
  };
  auto d = std::make_shared<Download>();
  d->options = options;
  d->request = RequestOf(options);
  d->done = std::move(done);
  if (options.stop && !options.stop->attach(d->cancel)) {
    d->done(TransferOutcome::Failure(TransferFailure::Cancelled));
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + DownloadTimeout(options);
  std::optional<PreparedDownload> p = PrepareDownload(d->request, d->cancel);
  if (!p) {
    d->done(OutcomeOf(d->options, std::nullopt, *d->cancel));
    return;
  }
  if (!p->sendable) {
    CloseAll(p->request, p->connection, p->internet);
    d->done(OutcomeOf(d->options, DownloadResult{}, *d->cancel));
    return;
  }
  d->prepared = std::move(*p);
  // Held here: an end reported at once drops the call's own handles.
  const std::shared_ptr<HttpRequest> request = d->prepared.request;
  if (d->request.maxBytes > 0) request->setMaxBodyBytes(d->request.maxBytes);
  request->setWait(TransferWait{deadline, nullptr});
  request->sendAsync(d->prepared.headers, BodyToSend(d->request), [d](bool) {
    TransferOutcome outcome = OutcomeOf(d->options, FinishDownload(d->request, d->prepared), *d->cancel);
    // The handles go with the call; its continuation runs once.
    std::function<void(TransferOutcome)> tell = std::move(d->done);
    d->prepared = PreparedDownload{};
    tell(std::move(outcome));
  });
}

std::string DownloadBytes(const DownloadOptions& options) { return std::move(DownloadOutcome(options).body); }

}  // namespace jhc
