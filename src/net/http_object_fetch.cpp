#include "net/http_object_fetch.hpp"

#include "net/request_text.hpp"

#include <array>
#include <functional>
#include <variant>

#include "io/read_limits.hpp"
#include "net/http_session.hpp"
#include "net/url_parts.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

constexpr std::string_view kObjectAgent = "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";

// The response's header lines without the status line, as the request
// objects hand them out.
std::string AllResponseHeaders(const std::string& block) {
  std::size_t firstEnd = block.find("\r\n");
  return firstEnd == std::string::npos ? std::string() : block.substr(firstEnd + 2);
}

}  // namespace

namespace {

// The handles of one request-object fetch and its header text.
struct PreparedObject {
  std::shared_ptr<InternetSession> session;
  std::shared_ptr<InternetConnection> connection;
  std::shared_ptr<HttpRequest> request;
  std::string headers;
};

// Opens the handles and writes the header text, or tells why nothing is sent.
std::variant<PreparedObject, TransferOutcome> PrepareObject(const HttpObjectOptions& options) {
  std::string method = options.method ? *options.method : std::string();
  if (method.empty()) {
    method = "GET";
    if (options.method) *options.method = method;
  }
  std::string referrer = options.referrer ? *options.referrer : std::string();
  if (referrer.empty()) {
    referrer = options.address;
    if (options.referrer) *options.referrer = referrer;
  }
  UrlParts url = ParseUrl(options.address);
  if (!url.valid() || (url.scheme != "http" && url.scheme != "https"))
    return TransferOutcome::Failure(TransferFailure::NotSent);

  PreparedObject p;
  // The request objects take a proxy for every scheme, not only plain HTTP.
  p.session = OpenInternetSession(std::string(kObjectAgent), options.proxy);
  if (!p.session) return TransferOutcome::Failure(TransferFailure::NotSent);
  if (options.stop && !options.stop->attach(p.session)) return TransferOutcome::Failure(TransferFailure::Cancelled);
  p.connection = ConnectInternet(p.session, url.host, url.port, "", "");
  if (!p.connection) return TransferOutcome::Failure(TransferFailure::Network);
  // The objects keep no cookie store of their own between calls.
  unsigned flags = kFlagReload | kFlagNoCookies | kFlagIgnoreRedirectToHttps;
  if (url.scheme == "https") flags |= kFlagSecure;
  p.request = OpenHttpRequest(p.connection, method, url.path, "HTTP/1.1", flags);
  if (!p.request) return TransferOutcome::Failure(TransferFailure::Network);
  if (!options.proxy.empty() && !options.proxyUser.empty()) {
    // Proxy credentials travel as the proxy's basic authorisation.
    p.request->setProxyCredentials(options.proxyUser, options.proxyPassword);
  }

  p.headers = "Referrer: " + referrer + "\r\n";
  p.headers +=
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
      "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
  p.headers += "Accept-Language: zh-cn\r\n";
  p.headers += "Content-Type: application/x-www-form-urlencoded\r\n";
  if (!options.cookies.empty()) p.headers += "Cookie: " + options.cookies + "\r\n";

  std::chrono::milliseconds t =
      options.timeoutOverride
          ? *options.timeoutOverride
          : std::chrono::milliseconds((options.timeoutSeconds == 0 ? 15 : options.timeoutSeconds) * 1000LL);
  p.request->setTimeouts(t, t, t, t);
  p.request->setMaxBodyBytes(options.maxBytes ? *options.maxBytes : CurrentReadLimits().pictureBytes);
  return p;
}

// After the send: the outcome, with the cookies asked for; the handles are closed.
TransferOutcome FinishObject(const HttpObjectOptions& options, const PreparedObject& p, bool sent) {
  const std::shared_ptr<HttpRequest>& request = p.request;
  std::string body;
  if (sent) request->readRest(body);
  TransferOutcome outcome = TransferOutcome::Failure(request->failure());
  if (request->failure() == TransferFailure::None) outcome = TransferOutcome::Success(std::move(body));
  outcome.httpStatus = HttpStatusOfHeaders(request->rawHeaders(2048).value_or(std::string()));

  if (options.receivedCookies) {
    std::string all = AllResponseHeaders(request->rawHeaders(1u << 20).value_or(std::string()));
    if (all.find("Set-Cookie") != std::string::npos) {
      ForEachHeaderLine(all, [&](const std::string& line) {
        if (line.find("Set-Cookie") == std::string::npos) return;
        std::size_t eq = line.find('=');
        std::size_t semi = eq == std::string::npos ? std::string::npos : line.find(';', eq);
        if (semi == std::string::npos || semi == eq + 1) return;
        if (!options.receivedCookies->empty()) *options.receivedCookies += "; ";
        const std::string cookie = Trim(TextAround(line, "Set-Cookie:", ";"));
        *options.receivedCookies += cookie;
        if (!outcome.cookies.empty()) outcome.cookies += "; ";
        outcome.cookies += cookie;
      });
    }
  }
  request->close();
  p.connection->close();
  p.session->close();
  return outcome;
}

}  // namespace

TransferOutcome HttpObjectOutcome(const HttpObjectOptions& options) {
  std::variant<PreparedObject, TransferOutcome> p = PrepareObject(options);
  if (TransferOutcome* early = std::get_if<TransferOutcome>(&p)) return std::move(*early);
  const PreparedObject& prepared = std::get<PreparedObject>(p);
  const bool sent = prepared.request->send(prepared.headers, options.body);
  return FinishObject(options, prepared, sent);
}

void StartHttpObject(const HttpObjectOptions& options, std::function<void(TransferOutcome)> done) {
  std::variant<PreparedObject, TransferOutcome> p = PrepareObject(options);
  if (TransferOutcome* early = std::get_if<TransferOutcome>(&p)) {
    done(std::move(*early));
    return;
  }
  struct Fetch {
    HttpObjectOptions options;
    PreparedObject prepared;
    std::function<void(TransferOutcome)> done;
  };
  auto f = std::make_shared<Fetch>(Fetch{options, std::move(std::get<PreparedObject>(p)), std::move(done)});
  // Held here: an end reported at once drops the call's own handles.
  const std::shared_ptr<HttpRequest> request = f->prepared.request;
  request->sendAsync(f->prepared.headers, f->options.body, [f](bool sent) {
    TransferOutcome outcome = FinishObject(f->options, f->prepared, sent);
    std::function<void(TransferOutcome)> tell = std::move(f->done);
    f->prepared = PreparedObject{};
    tell(std::move(outcome));
  });
}

std::string FetchWithHttpObject(const HttpObjectOptions& options) { return std::move(HttpObjectOutcome(options).body); }

}  // namespace jhc
