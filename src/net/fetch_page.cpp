#include "net/fetch_page.hpp"

#include <array>
#include <functional>
#include <mutex>
#include <optional>

#include "io/read_limits.hpp"
#include "net/cookie_jar.hpp"
#include "net/request_text.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc {

const std::string kFetchTimeoutText =
    "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。";

namespace {

constexpr std::string_view kPageAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; .NET "
    "CLR 3.5.21022)";
constexpr std::string_view kPageAccept =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

struct PageTarget {
  bool secure = false;
  std::string host;
  std::string objectPath;
  int port = 80;
};

PageTarget SplitPageAddress(const std::string& address) {
  PageTarget t;
  // Secure only when the address itself starts with the secure scheme; an
  // "https://" further on (in a query, say) says nothing about the transport.
  t.secure = StartsWithNoCase(address, "https://");
  std::string bare = RemoveAll(RemoveAll(address, "https://"), "http://");
  bare = bare.substr(0, bare.find('/'));
  bare = bare.substr(0, bare.find(':'));
  t.host = AsciiLowerGbk(bare);
  std::size_t hostAt = FindGbk(address, t.host, 0, Case::Ignore);
  std::size_t slash = hostAt == std::string::npos ? std::string::npos : address.find('/', hostAt);
  t.objectPath = slash == std::string::npos ? "/" : address.substr(slash);
  std::string_view hostPort;
  std::string_view a = address;
  std::size_t from = StartsWithNoCase(a, "http://") ? 7 : StartsWithNoCase(a, "https://") ? 8 : 0;
  std::size_t end = a.find('/', from);
  hostPort = a.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  std::size_t colon = hostPort.find(':');
  if (colon == std::string_view::npos)
    t.port = t.secure ? 443 : 80;
  else
    t.port = LeadingPortNumber(hostPort.substr(colon + 1));
  return t;
}

void AppendDefaults(std::string& headers, const std::string& address) {
  if (!ContainsNoCase(headers, "Accept")) headers += kPageAccept;
  if (ContainsNoCase(headers, "RefererNo")) {
    headers = RemoveAllNoCase(headers, "RefererNo");
  } else if (!ContainsNoCase(headers, "Referer")) {
    headers += "Referer: " + address + "\r\n";
  }
  if (!ContainsNoCase(headers, "Accept-Language")) headers += "Accept-Language: zh-cn\r\n";
}

void TakeReceivedCookies(FetchRecord& record, const std::string& host) {
  const std::string& block = record.responseHeaders;
  if (!ContainsNoCase(block, "Set-Cookie: ")) return;
  ForEachHeaderLine(block, [&](const std::string& line) {
    if (!ContainsNoCase(line, "Set-Cookie: ")) return;
    std::string rest = line.size() > 12 ? line.substr(12) : std::string();
    std::size_t semi = rest.find(';');
    std::string cookie = semi == std::string::npos ? std::string() : rest.substr(0, semi);
    record.receivedCookies += cookie + ";";
    std::size_t eq = rest.find('=');
    if (eq != std::string::npos)
      ProcessCookieJar().setCookie("http://" + host, rest.substr(0, eq), rest.substr(eq + 1));
  });
}

}  // namespace

void RunPageRequest(FetchRecord& record) { RunPageRequest(record, nullptr); }

void RunPageRequest(FetchRecord& record, const std::shared_ptr<TransferCancel>& cancel) {
  RunPageRequest(record, cancel, TransferWait{});
}

namespace {

// The handles of one page fetch and what goes out with it.
struct PreparedPage {
  PageTarget target;
  std::shared_ptr<InternetSession> session;
  std::shared_ptr<InternetConnection> connection;
  std::shared_ptr<HttpRequest> request;
  std::string headers;
  std::string body;
  bool send = true;  // GET or POST; anything else is never sent
};

// Opens the handles and writes the header text; nothing (the record failed
// as a network failure) when a handle cannot be opened.
std::optional<PreparedPage> PreparePage(FetchRecord& record, const std::shared_ptr<TransferCancel>& cancel) {
  record.failure = TransferFailure::Network;
  record.responseBody.clear();
  record.responseHeaders.clear();
  record.receivedCookies.clear();
  const std::string& address = record.address;
  PreparedPage p;
  p.target = SplitPageAddress(address);

  std::string agent(kPageAgent);
  if (ContainsNoCase(record.extraHeaders, "User-Agent:"))
    agent = Trim(TextBetween(record.extraHeaders, "User-Agent:", "\r\n"));

  p.session = OpenInternetSession(agent, record.proxy.empty() ? std::string() : "http=" + record.proxy);
  if (!p.session || (cancel && !cancel->attach(p.session))) return std::nullopt;
  p.connection = ConnectInternet(p.session, p.target.host, p.target.port, "", "");
  if (!p.connection) {
    p.session->close();
    return std::nullopt;
  }
  unsigned flags = kFlagReload | kFlagNeedFile;
  if (!Trim(record.cookies).empty()) flags |= kFlagNoCookies;
  if (!record.followRedirects) flags |= kFlagNoAutoRedirect;
  flags |= p.target.secure ? kFlagSecure : kFlagIgnoreRedirectToHttps;
  p.request = OpenHttpRequest(p.connection, record.method, p.target.objectPath, "HTTP/1.1", flags);
  if (!p.request) {
    p.connection->close();
    p.session->close();
    return std::nullopt;
  }

  p.headers = record.extraHeaders;
  AppendDefaults(p.headers, address);
  if (record.method == "GET") {
    if (!record.cookies.empty()) p.headers += "Cookie: " + record.cookies + "\r\n\r\n";
  } else if (record.method == "POST") {
    if (!record.body.empty()) {
      if (!ContainsNoCase(p.headers, "Content-Type"))
        p.headers += "Content-Type: application/x-www-form-urlencoded\r\n";
      if (!ContainsNoCase(p.headers, "Content-Length"))
        p.headers += "Content-Length: " + std::to_string(record.body.size()) + "\r\n";
      if (!record.cookies.empty()) p.headers += "Cookie: " + record.cookies + "\r\n\r\n";
      p.body = record.body;
    }
  } else {
    p.send = false;
  }
  if (p.send && record.maxBytes > 0) p.request->setMaxBodyBytes(record.maxBytes);
  return p;
}

// After the send: the body, how it ended and the header block; the handles
// are closed and the cookies taken.
void FinishPage(FetchRecord& record, PreparedPage& p) {
  if (p.send) {
    p.request->readRest(record.responseBody);
    record.failure = p.request->failure();
    // An answer over its cap is no answer at all.
    if (record.failure == TransferFailure::TooLarge) record.responseBody.clear();
    std::optional<std::string> block = p.request->rawHeaders(2048);
    if (block) record.responseHeaders = std::string(UpToFirstZero(*block));
  }
  p.request->close();
  p.connection->close();
  p.session->close();
  TakeReceivedCookies(record, p.target.host);
}

// The record a fetch starts from; nothing for a blank address.
std::optional<FetchRecord> RecordOf(const FetchOptions& options) {
  if (Trim(options.address).empty()) return std::nullopt;
  std::string address = options.address;
  if (!address.starts_with("http://") && !address.starts_with("https://")) address = "http://" + address;
  FetchRecord r;
  r.address = address;
  r.method = RequestMethodName(options.method);
  r.proxy = options.proxy;
  r.extraHeaders = options.extraHeaders;
  r.body = options.body;
  r.cookies = options.cookies;
  r.followRedirects = options.followRedirects;
  r.maxBytes = options.maxBytes ? *options.maxBytes : CurrentReadLimits().pageBytes;
  return r;
}

std::chrono::milliseconds TimeoutOf(const FetchOptions& options) {
  return options.timeoutOverride ? *options.timeoutOverride
                                 : std::chrono::milliseconds(options.timeoutSeconds * 1000LL);
}

// What the caller is told from the finished record.
TransferOutcome OutcomeOf(const FetchOptions& options, FetchRecord& r, TransferCancel& cancel,
                          std::chrono::steady_clock::time_point start) {
  const std::chrono::milliseconds timeout = TimeoutOf(options);
  if (r.failure == TransferFailure::Cancelled || (r.failure != TransferFailure::None && cancel.cancelled())) {
    cancel.cancel();
    return TransferOutcome::Failure(TransferFailure::Cancelled);
  }
  // A request that ends just as the time runs out still counts as late.
  if (r.failure == TransferFailure::TimedOut || std::chrono::steady_clock::now() - start >= timeout) {
    cancel.cancel();
    return TransferOutcome::Failure(TransferFailure::TimedOut);
  }
  if (options.responseHeaders) *options.responseHeaders = r.responseHeaders;
  if (options.receivedCookies) *options.receivedCookies = r.receivedCookies;
  TransferOutcome outcome;
  outcome.failure = r.failure;
  outcome.status = r.failure == TransferFailure::None ? TransferStatus::Ok : TransferStatus::Failed;
  if (outcome.failure != TransferFailure::Cancelled)
    outcome.body = ConvertBody(std::move(r.responseBody), options.conversion);
  outcome.httpStatus = HttpStatusOfHeaders(r.responseHeaders);
  if (options.responseHeaders) outcome.headers = std::move(r.responseHeaders);
  if (options.receivedCookies) outcome.cookies = std::move(r.receivedCookies);
  return outcome;
}

}  // namespace

void RunPageRequest(FetchRecord& record, const std::shared_ptr<TransferCancel>& cancel, const TransferWait& wait) {
  std::optional<PreparedPage> p = PreparePage(record, cancel);
  if (!p) return;
  if (p->send) {
    p->request->setWait(wait);
    p->request->send(p->headers, p->body);
  }
  FinishPage(record, *p);
}

TransferOutcome FetchPageOutcome(const FetchOptions& options) {
  std::optional<FetchRecord> r = RecordOf(options);
  if (!r) return TransferOutcome::Failure(TransferFailure::NotSent);
  // The call's own cancel, tied to the outside stop.
  auto cancel = std::make_shared<TransferCancel>();
  if (options.stop && !options.stop->attach(cancel)) return TransferOutcome::Failure(TransferFailure::Cancelled);
  auto start = std::chrono::steady_clock::now();
  RunPageRequest(*r, cancel, TransferWait{start + TimeoutOf(options), options.window});
  return OutcomeOf(options, *r, *cancel, start);
}

void StartFetchPage(const FetchOptions& options, std::function<void(TransferOutcome)> done) {
  struct Fetch {
    FetchOptions options;
    FetchRecord record;
    std::shared_ptr<TransferCancel> cancel = std::make_shared<TransferCancel>();
    std::chrono::steady_clock::time_point start;
    PreparedPage prepared;
    std::function<void(TransferOutcome)> done;
  };
  std::optional<FetchRecord> r = RecordOf(options);
  if (!r) {
    done(TransferOutcome::Failure(TransferFailure::NotSent));
    return;
  }
  auto f = std::make_shared<Fetch>();
  f->options = options;
  f->record = std::move(*r);
  f->done = std::move(done);
  if (options.stop && !options.stop->attach(f->cancel)) {
    f->done(TransferOutcome::Failure(TransferFailure::Cancelled));
    return;
  }
  f->start = std::chrono::steady_clock::now();
  std::optional<PreparedPage> p = PreparePage(f->record, f->cancel);
  if (!p || !p->send) {
    if (p) FinishPage(f->record, *p);
    f->done(OutcomeOf(f->options, f->record, *f->cancel, f->start));
    return;
  }
  f->prepared = std::move(*p);
  // Held here: an end reported at once drops the call's own handles.
  const std::shared_ptr<HttpRequest> request = f->prepared.request;
  request->setWait(TransferWait{f->start + TimeoutOf(options), nullptr});
  request->sendAsync(f->prepared.headers, f->prepared.body, [f](bool) {
    FinishPage(f->record, f->prepared);
    TransferOutcome outcome = OutcomeOf(f->options, f->record, *f->cancel, f->start);
    std::function<void(TransferOutcome)> tell = std::move(f->done);
    f->prepared = PreparedPage{};
    tell(std::move(outcome));
  });
}

std::string PageText(TransferOutcome outcome) {
  if (outcome.status == TransferStatus::TimedOut) return kFetchTimeoutText;
  return std::move(outcome.body);
}

std::string FetchPage(const FetchOptions& options) { return PageText(FetchPageOutcome(options)); }

}  // namespace jhc
