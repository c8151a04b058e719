#include "net/download_bytes.hpp"

#include <array>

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

void RunDownloadRequest(const DownloadRequest& in, DownloadExchange& exchange,
                        const std::shared_ptr<TransferCancel>& cancel, const TransferWait& wait) {
  const std::string& address = in.address;
  std::size_t schemeAt = address.find("http://");
  std::size_t start = schemeAt == std::string::npos ? 0 : schemeAt + 7;
  std::size_t slash = address.find('/', start);
  std::string hostPort = address.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  std::size_t colon = hostPort.find(':');
  std::string host = AsciiLowerGbk(hostPort.substr(0, colon));
  int port = colon == std::string::npos ? 80 : LeadingPortNumber(std::string_view(hostPort).substr(colon + 1));
  std::size_t hostAt = FindGbk(address, host, 0, Case::Ignore);
  std::size_t pathAt = hostAt == std::string::npos ? std::string::npos : address.find('/', hostAt);
  std::string objectPath = pathAt == std::string::npos ? "/" : address.substr(pathAt);

  std::string proxy = WithoutSpaces(in.proxy);
  auto internet = OpenInternetSession(std::string(kDownloadAgent), proxy.empty() ? std::string() : "http=" + proxy);
  if (!internet || (cancel && !cancel->attach(internet))) return;
  std::string user = WithoutSpaces(in.userName).empty() ? std::string() : in.userName;
  std::string password = WithoutSpaces(in.password).empty() ? std::string() : in.password;
  auto connection = ConnectInternet(internet, host, port, user, password);
  if (!connection) {
    internet->close();
    return;
  }
  bool explicitCookies = !Trim(in.cookies).empty();
  unsigned flags = kFlagReload;
  if (explicitCookies && !in.saveCookies) flags |= kFlagNoCookies;
  std::string method = in.method.empty() ? "GET" : in.method;
  auto request = OpenHttpRequest(connection, method, objectPath, "HTTP/1.1", flags);
  if (!request) {
    CloseAll(nullptr, connection, internet);
    return;
  }

  std::string headers = in.extraHeaders;
  if (!ContainsNoCase(headers, "Accept: ")) headers += kDownloadAccept;
  if (!ContainsNoCase(headers, "Referer: ")) headers += "Referer: " + address + "\r\n";
  if (!ContainsNoCase(headers, "Accept-Language: ")) headers += "Accept-Language: zh-cn\r\n";
  if (explicitCookies) request->addHeaders("Cookie: " + in.cookies + "\r\n");

  DownloadResult first;
  first.request = request;
  first.connection = connection;
  first.internet = internet;
  if (!exchange.publish(std::move(first))) {
    CloseAll(request, connection, internet);
    return;
  }

  DownloadResult result;
  if (in.maxBytes > 0) request->setMaxBodyBytes(in.maxBytes);
  request->setWait(wait);
  std::string upper = AsciiUpperGbk(in.method);
  if (upper.empty() || upper == "GET") {
    request->send(headers, {});
  } else if (upper == "POST") {
    if (!in.body.empty()) {
      if (!ContainsNoCase(headers, "Content-Type: ")) headers += "Content-Type: application/x-www-form-urlencoded\r\n";
      headers += "Content-Length: " + std::to_string(in.body.size()) + "\r\n";
    }
    request->send(headers, in.body);
  } else {
    // Nothing is sent; the caller is left nothing to close.
    CloseAll(request, connection, internet);
    exchange.publish(DownloadResult{});
    return;
  }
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
        ProcessCookieJar().setCookie("http://" + host, rest.substr(0, eq), rest.substr(eq + 1));
    });
  }
  if (in.wantHeaders) result.responseHeaders = block;
  result.completed = true;
  result.request = request;
  result.connection = connection;
  result.internet = internet;
  if (!exchange.publish(std::move(result))) CloseAll(request, connection, internet);
}

std::chrono::milliseconds DownloadTimeout(const DownloadOptions& options) {
  if (options.timeoutOverride) return *options.timeoutOverride;
  if (options.timeoutSeconds == 0) return kDefaultDownloadTimeout;
  return std::chrono::seconds(options.timeoutSeconds);
}

TransferOutcome DownloadOutcome(const DownloadOptions& options) {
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

  // The call's own cancel, tied to the outside stop.
  auto cancel = std::make_shared<TransferCancel>();
  if (options.stop && !options.stop->attach(cancel)) return TransferOutcome::Failure(TransferFailure::Cancelled);
  const std::chrono::milliseconds timeout = DownloadTimeout(options);
  const auto start = std::chrono::steady_clock::now();
  // One deadline bounds the wait even under steady window traffic.
  DownloadExchange exchange;
  RunDownloadRequest(req, exchange, cancel,
                     TransferWait{start + timeout, options.processEvents ? options.window : nullptr});
  std::optional<DownloadResult> result = exchange.take();
  if (result) CloseAll(result->request, result->connection, result->internet);
  // A stop that came before the engine got going still reads as the stop.
  const bool cancelled = cancel->cancelled();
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

std::string DownloadBytes(const DownloadOptions& options) { return std::move(DownloadOutcome(options).body); }

}  // namespace jhc
