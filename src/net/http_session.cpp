#include "net/http_session.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>

#include "net/cookie_jar.hpp"
#include "net/net_config.hpp"
#include "net/request_text.hpp"
#include "net/transfer_loop.hpp"
#include "net/trust_store.hpp"
#include "net/url_parts.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

using Clock = std::chrono::steady_clock;

void EnsureCurl() { (void)TransferLoop::Process(); }

constexpr int kMaxRedirects = 10;
// A header block longer than this is no answer the system reads.
constexpr std::size_t kMaxHeaderBlock = std::size_t{256} * 1024;
// An announced length is trusted for sizing the body only this far.
constexpr std::size_t kMaxReserve = std::size_t{1} << 30;

// Header text as the platform took it: lines split at line breaks, blank
// lines and lines without a name dropped.
std::vector<std::string> SplitHeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const auto& l : lines) {
    if (l.size() > name.size() && StartsWithNoCase(l, name) && l[name.size()] == ':') return true;
  }
  return false;
}

// Escapes the bytes a request line cannot carry raw.
std::string EscapeRequestTarget(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
        c == '|' || c == '}') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct SlistDeleter {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;

// Every handshake verifies against the one shared store; the context takes
// its own reference, so the store outlives any handshake using it.
CURLcode UseSharedTrustStore(CURL*, void* sslctx, void* userp) {
  auto* store = static_cast<X509_STORE*>(userp);
  if (X509_STORE_up_ref(store) != 1) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslctx), store);
  return CURLE_OK;
}

class ChildList {
 public:
  void add(const std::shared_ptr<HandleBase>& child) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_children, [](const std::weak_ptr<HandleBase>& w) { return w.expired(); });
    m_children.push_back(child);
  }
  void closeAll() {
    std::vector<std::weak_ptr<HandleBase>> children;
    {
      std::lock_guard lock(m_mutex);
      children.swap(m_children);
    }
    for (auto& w : children)
      if (auto c = w.lock()) c->close();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::weak_ptr<HandleBase>> m_children;
};

class SessionImpl final : public InternetSession {
 public:
  SessionImpl(std::string agent, std::string proxy, bool proxyForAll)
      : m_agent(std::move(agent)), m_proxy(std::move(proxy)), m_proxyForAll(proxyForAll) {}
  void close() override {
    m_closed = true;
    m_children.closeAll();
  }
  bool closed() const override { return m_closed; }
  const std::string& agent() const override { return m_agent; }
  const std::string& proxy() const { return m_proxy; }
  bool proxyForAll() const { return m_proxyForAll; }
  ChildList& children() { return m_children; }

 private:
  std::string m_agent;
  std::string m_proxy;
  bool m_proxyForAll;
  std::atomic<bool> m_closed{false};
  ChildList m_children;
};

class ConnectionImpl final : public InternetConnection {
 public:
  ConnectionImpl(std::shared_ptr<SessionImpl> session, std::string host, int port, std::string user,
                 std::string password)
      : m_session(std::move(session)),
        m_host(std::move(host)),
        m_port(port),
        m_user(std::move(user)),
        m_password(std::move(password)) {}
  void close() override {
    m_closed = true;
    m_children.closeAll();
  }
  bool closed() const override { return m_closed || m_session->closed(); }
  SessionImpl& session() const { return *m_session; }
  const std::string& host() const { return m_host; }
  int port() const { return m_port; }
  const std::string& user() const { return m_user; }
  const std::string& password() const { return m_password; }
  ChildList& children() { return m_children; }

 private:
  std::shared_ptr<SessionImpl> m_session;
  std::string m_host;
  int m_port;
  std::string m_user;
  std::string m_password;
  std::atomic<bool> m_closed{false};
  ChildList m_children;
};

struct HopResult {
  CURLcode code = CURLE_OK;
  bool tooLarge = false;
  bool haveHeaders = false;
  long status = 0;
  std::string headerBlock;
  std::string body;
  std::string redirectUrl;
  // The request went out on a kept-alive connection that ended without an
  // answer byte, so it may be sent once more on a new connection.
  bool retryOnFreshConnection = false;
};

// One hop of a request as the transfer loop runs it. Everything the handle's
// callbacks touch lives here, so a caller that stops waiting can leave while
// the loop ends the transfer.
class HopTransfer final : public LoopTransfer {
 public:
  HopResult result;
  TransferSignal signal;

  SlistPtr headerList;
  std::string postBody;
  SharedX509Store trust;    // what the handshake verifies against, held for the transfer's length
  std::size_t maxBody = 0;  // 0: no cap
  std::chrono::milliseconds idleLimit{0};

  void finished(CURLcode code) override {
    result.code = code;
    if (m_resendRefused) result.retryOnFreshConnection = true;
    // No answer byte on a kept-alive connection and nothing libcurl sent
    // again: the connection had died, so one more try on a new one is safe.
    if (code != CURLE_OK && code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_OPERATION_TIMEDOUT && !result.tooLarge &&
        m_headerLines == 0 && m_sentOnKeptConnection && !m_resent)
      result.retryOnFreshConnection = true;
    if (code == CURLE_OK) {
      curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &result.status);
      char* location = nullptr;
      if (curl_easy_getinfo(easy(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        result.redirectUrl = location;
    } else if (result.haveHeaders) {
      curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &result.status);
    }
    signal.notify();
  }

  Clock::time_point idleDeadline() const override {
    if (idleLimit.count() <= 0 || !m_connected) return Clock::time_point::max();
    return m_lastProgress + idleLimit;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HopTransfer*>(self);
    if (t->maxBody > 0 && t->result.body.size() + size * count > t->maxBody) {
      t->result.tooLarge = true;
      return 0;
    }
    t->result.body.append(data, size * count);
    t->m_lastProgress = Clock::now();
    return size * count;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HopTransfer*>(self);
    std::string_view line(data, size * count);
    ++t->m_headerLines;
    t->m_lastProgress = Clock::now();
    if (line.starts_with("HTTP/")) t->m_block.clear();
    // The announced length, within the cap, sizes the body once.
    if (StartsWithNoCase(line, "Content-Length:")) {
      std::size_t at = 15;
      while (at < line.size() && line[at] == ' ') ++at;
      std::size_t length = 0;
      const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), length);
      (void)end;
      if (ec == std::errc() && (t->maxBody == 0 || length <= t->maxBody) && length <= kMaxReserve)
        t->result.body.reserve(length);
    }
    if (t->m_block.size() + line.size() > kMaxHeaderBlock) {
      t->result.tooLarge = true;
      return 0;
    }
    t->m_block.append(line);
    if (line == "\r\n" || line == "\n") {
      t->result.headerBlock = t->m_block;
      t->result.haveHeaders = true;
    }
    return size * count;
  }

  static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<HopTransfer*>(self);
    if (dlnow != t->m_lastDown || ulnow != t->m_lastUp) {
      t->m_lastDown = dlnow;
      t->m_lastUp = ulnow;
      t->m_lastProgress = Clock::now();
    }
    return 0;
  }

  static int onSocketOpened(void* self, curl_socket_t, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) ++static_cast<HopTransfer*>(self)->m_socketsOpened;
    return CURL_SOCKOPT_OK;
  }

  // Right before the request goes out, on a new or a kept-alive connection.
  // libcurl sends a request again by itself when a kept-alive connection
  // died before any answer byte, and may take another kept-alive one for it;
  // here that happens at most once and only on a new connection.
  static int onBeforeRequest(void* self, char*, char*, int, int) {
    auto* t = static_cast<HopTransfer*>(self);
    const bool fresh = t->m_socketsOpened > t->m_socketsAtSend;
    const bool answered = t->m_headerLines > t->m_headerLinesAtSend;
    t->m_socketsAtSend = t->m_socketsOpened;
    t->m_headerLinesAtSend = t->m_headerLines;
    t->m_connected = true;
    t->m_lastProgress = Clock::now();
    if (t->m_sends++ == 0 || answered) {
      // The first send, or the next round of an exchange (authentication).
      t->m_sentOnKeptConnection = !fresh;
      t->m_resent = false;
      return CURL_PREREQFUNC_OK;
    }
    if (fresh && !t->m_resent) {
      t->m_resent = true;
      return CURL_PREREQFUNC_OK;
    }
    t->m_resendRefused = !t->m_resent;
    return CURL_PREREQFUNC_ABORT;
  }

 private:
  std::string m_block;
  Clock::time_point m_lastProgress = Clock::now();
  curl_off_t m_lastDown = 0, m_lastUp = 0;
  bool m_connected = false;
  long m_headerLines = 0;
  long m_headerLinesAtSend = 0;
  long m_socketsOpened = 0;
  long m_socketsAtSend = 0;
  int m_sends = 0;
  bool m_sentOnKeptConnection = false;
  bool m_resent = false;
  bool m_resendRefused = false;
};

class RequestImpl final : public HttpRequest {
 public:
  RequestImpl(std::shared_ptr<ConnectionImpl> connection, std::string method, std::string objectPath,
              std::string version, unsigned flags)
      : m_connection(std::move(connection)),
        m_method(std::move(method)),
        m_objectPath(std::move(objectPath)),
        m_version(std::move(version)),
        m_flags(flags) {}

  void close() override {
    m_closed = true;
    std::shared_ptr<HopTransfer> hop;
    {
      std::lock_guard lock(m_hopMutex);
      hop = m_hop;
    }
    if (hop) {
      hop->signal.abandon();
      TransferLoop::Process().abort(hop);
    }
  }
  bool closed() const override { return m_closed || m_connection->closed(); }

  bool addHeaders(std::string_view headerText) override {
    if (closed()) return false;
    for (auto& l : SplitHeaderLines(headerText)) m_added.push_back(std::move(l));
    return true;
  }

  void setTimeouts(std::chrono::milliseconds resolve, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                   std::chrono::milliseconds receive) override {
    m_connectLimit = resolve + connect;
    m_idleLimit = std::max(send, receive);
  }

  void setProxyCredentials(std::string userName, std::string password) override {
    m_proxyUser = std::move(userName);
    m_proxyPassword = std::move(password);
  }

  void setMaxBodyBytes(std::size_t bytes) override { m_maxBody = bytes; }

  void setWait(TransferWait wait) override { m_wait = wait; }

  TransferFailure failure() const override { return m_failure; }

  bool send(std::string_view headerText, std::string_view body) override;

  bool read(char* buffer, std::size_t capacity, std::size_t& bytesRead) override {
    bytesRead = 0;
    if (closed() || !m_sent) return false;
    std::size_t n = std::min(capacity, m_body.size() - m_readPos);
    if (n == 0) return !m_bodyFailed;
    std::memcpy(buffer, m_body.data() + m_readPos, n);
    m_readPos += n;
    bytesRead = n;
    return true;
  }

  bool readRest(std::string& out) override {
    if (closed() || !m_sent) return false;
    if (out.empty() && m_readPos == 0) {
      out = std::move(m_body);
      m_body.clear();
    } else {
      out.append(m_body, m_readPos, std::string::npos);
    }
    m_readPos = m_body.size();
    return !m_bodyFailed;
  }

  std::optional<std::string> rawHeaders(std::size_t bufferChars) const override {
    if (!m_haveResponse || m_headers.size() + 1 > bufferChars) return std::nullopt;
    return m_headers;
  }

  std::string finalUrl() const override { return m_url; }

 private:
  HopResult runHop(const std::string& url, const std::string& method, std::string_view body,
                   const std::vector<std::string>& headers, bool sameHost, bool freshConnection);
  std::shared_ptr<HopTransfer> setUpHop(const std::string& url, const std::string& method, std::string_view body,
                                        const std::vector<std::string>& headers, bool sameHost, bool freshConnection,
                                        CURLcode& error);

  std::shared_ptr<ConnectionImpl> m_connection;
  std::string m_method;
  std::string m_objectPath;
  std::string m_version;
  unsigned m_flags;
  std::vector<std::string> m_added;
  std::chrono::milliseconds m_connectLimit{0};
  std::chrono::milliseconds m_idleLimit{0};
  std::string m_proxyUser;
  std::string m_proxyPassword;
  std::size_t m_maxBody = 0;  // 0: no cap
  TransferWait m_wait;
  std::atomic<bool> m_closed{false};
  TransferFailure m_failure = TransferFailure::NotSent;

  std::mutex m_hopMutex;
  std::shared_ptr<HopTransfer> m_hop;  // the hop under way

  bool m_sent = false;
  bool m_haveResponse = false;
  bool m_bodyFailed = false;
  std::string m_headers;
  std::string m_body;
  std::size_t m_readPos = 0;
  std::string m_url;
};

std::shared_ptr<HopTransfer> RequestImpl::setUpHop(const std::string& url, const std::string& method,
                                                   std::string_view body, const std::vector<std::string>& headers,
                                                   bool sameHost, bool freshConnection, CURLcode& error) {
  auto hop = std::make_shared<HopTransfer>();
  CURL* e = hop->easy();
  if (!e) {
    error = CURLE_FAILED_INIT;
    return nullptr;
  }
  UrlParts target = ParseUrl(url);
  bool secure = target.scheme == "https";
  const SessionImpl& session = m_connection->session();
  const NetConfig config = CurrentNetConfig();

  std::vector<std::string> lines = headers;
  if (!(m_flags & kFlagNoCookies) && !HasHeader(lines, "Cookie")) {
    std::string jar = ProcessCookieJar().cookieHeaderFor(url);
    if (!jar.empty()) lines.push_back("Cookie: " + jar);
  }
  // The body length is always the real one; the client adds nothing of its own.
  std::erase_if(lines, [](const std::string& l) { return StartsWithNoCase(l, "Content-Length:"); });
  if (!HasHeader(lines, "Accept")) lines.push_back("Accept:");
  if (!HasHeader(lines, "Content-Type")) lines.push_back("Content-Type:");
  lines.push_back("Expect:");
  for (const auto& l : lines) {
    curl_slist* next = curl_slist_append(hop->headerList.get(), l.c_str());
    if (!next) {
      error = CURLE_OUT_OF_MEMORY;
      return nullptr;
    }
    (void)hop->headerList.release();
    hop->headerList.reset(next);
  }

  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 2048L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, m_version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!session.agent().empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, session.agent().c_str());
  bool useProxy = !session.proxy().empty() && (session.proxyForAll() || !secure);
  curl_easy_setopt(e, CURLOPT_PROXY, useProxy ? session.proxy().c_str() : "");
  if (useProxy) {
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!m_proxyUser.empty()) {
      curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, m_proxyUser.c_str());
      curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, m_proxyPassword.c_str());
    }
  }
  if (sameHost && (!m_connection->user().empty() || !m_connection->password().empty())) {
    curl_easy_setopt(e, CURLOPT_USERNAME, m_connection->user().c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, m_connection->password().c_str());
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
  }
  if (hop->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, hop->headerList.get());
  if (secure) {
    hop->trust = TrustStoreFor(config.caFile);
    if (!hop->trust) {
      error = CURLE_SSL_CACERT_BADFILE;
      return nullptr;
    }
    // libcurl loads no bundle of its own; the shared store replaces it.
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    // libcurl would otherwise keep the first store it saw for the whole
    // multi handle and put it in place of a later one.
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &UseSharedTrustStore);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, hop->trust.get());
    // Named groups put the cheap exchanges first; the library's own default
    // starts with a costly curve.
    if (!config.tlsGroups.empty()) curl_easy_setopt(e, CURLOPT_SSL_EC_CURVES, config.tlsGroups.c_str());
  }
  // Pooled connections and sessions belong to the authorities they were
  // checked against; plain requests take the same pool.
  hop->poolKey = config.caFile;
  hop->pooled = config.reuse == ConnectionReuse::Kept;
  if (!hop->pooled || freshConnection) curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  if (!hop->pooled) {
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  }
  hop->maxBody = m_maxBody;
  if (m_maxBody > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBody));
  if (m_connectLimit.count() > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectLimit.count()));
  hop->idleLimit = m_idleLimit;
  HopTransfer* self = hop.get();
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HopTransfer::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, self);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HopTransfer::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, self);
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &HopTransfer::onSocketOpened);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, self);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HopTransfer::onBeforeRequest);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, self);
  if (m_idleLimit.count() > 0) {
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HopTransfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, self);
  }

  const std::string upper = AsciiUpperGbk(method);
  hop->postBody.assign(body);
  if (upper == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (upper == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop->postBody.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, hop->postBody.data());
  } else if (upper == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop->postBody.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, hop->postBody.data());
    }
  }
  return hop;
}

HopResult RequestImpl::runHop(const std::string& url, const std::string& method, std::string_view body,
                              const std::vector<std::string>& headers, bool sameHost, bool freshConnection) {
  HopResult failed;
  if (Clock::now() >= m_wait.deadline) {
    failed.code = CURLE_OPERATION_TIMEDOUT;
    return failed;
  }
  std::shared_ptr<HopTransfer> hop = setUpHop(url, method, body, headers, sameHost, freshConnection, failed.code);
  if (!hop) return failed;
  {
    std::lock_guard lock(m_hopMutex);
    if (closed()) {
      failed.code = CURLE_ABORTED_BY_CALLBACK;
      return failed;
    }
    m_hop = hop;
  }
  TransferLoop& loop = TransferLoop::Process();
  WaitEnd end = loop.start(hop) ? hop->signal.waitUntil(m_wait.deadline, m_wait.window) : WaitEnd::Cancelled;
  {
    std::lock_guard lock(m_hopMutex);
    m_hop.reset();
  }
  if (end == WaitEnd::Done) return std::move(hop->result);
  // The loop ends the transfer; what it has received is not ours any more.
  loop.abort(hop);
  failed.code = end == WaitEnd::TimedOut ? CURLE_OPERATION_TIMEDOUT : CURLE_ABORTED_BY_CALLBACK;
  return failed;
}

// Stores the cookies a response set, as the platform did for requests that
// were not sent with explicit cookies.
void StoreResponseCookies(const std::string& url, const std::string& block) {
  ForEachHeaderLine(block, [&](const std::string& line) {
    if (!StartsWithNoCase(line, "Set-Cookie:")) return;
    std::string_view value = std::string_view(line).substr(11);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    ProcessCookieJar().setCookieHeader(url, value);
  });
}

TransferFailure FailureOf(const HopResult& hop, bool closed) {
  if (hop.tooLarge || hop.code == CURLE_FILESIZE_EXCEEDED) return TransferFailure::TooLarge;
  if (hop.code == CURLE_OK) return TransferFailure::None;
  if (closed) return TransferFailure::Cancelled;
  switch (hop.code) {
    case CURLE_PARTIAL_FILE:
      return TransferFailure::Cut;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferFailure::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferFailure::Cancelled;
    default:
      return TransferFailure::Network;
  }
}

bool RequestImpl::send(std::string_view headerText, std::string_view body) {
  if (closed() || m_sent) return false;
  std::vector<std::string> headers = m_added;
  for (auto& l : SplitHeaderLines(headerText)) headers.push_back(std::move(l));
  bool secure = (m_flags & kFlagSecure) != 0;
  std::string host = m_connection->host();
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  std::string url = std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(m_connection->port()) +
                    EscapeRequestTarget(m_objectPath);
  std::string method = m_method;
  std::string bodyText(body);
  std::string firstHost = m_connection->host();
  HopResult hop;
  for (int hopIndex = 0;; ++hopIndex) {
    m_url = url;
    const bool sameHost = ParseUrl(url).host == firstHost;
    hop = runHop(url, method, bodyText, headers, sameHost, false);
    if (hop.retryOnFreshConnection && !closed()) hop = runHop(url, method, bodyText, headers, sameHost, true);
    if (!hop.haveHeaders) {
      m_sent = true;
      m_haveResponse = false;
      m_failure = FailureOf(hop, closed());
      if (m_failure == TransferFailure::None) m_failure = TransferFailure::Network;
      return false;
    }
    if (!(m_flags & kFlagNoCookies)) StoreResponseCookies(url, hop.headerBlock);
    bool redirect =
        hop.code == CURLE_OK && !hop.redirectUrl.empty() &&
        (hop.status == 301 || hop.status == 302 || hop.status == 303 || hop.status == 307 || hop.status == 308);
    if (!redirect || (m_flags & kFlagNoAutoRedirect) || hopIndex >= kMaxRedirects) break;
    UrlParts next = ParseUrl(hop.redirectUrl);
    if (!next.valid() || (next.scheme != "http" && next.scheme != "https")) break;
    bool wasSecure = url.starts_with("https://");
    // A secure request never falls back to plain text on a redirect.
    if (wasSecure && next.scheme == "http") break;
    if (!wasSecure && next.scheme == "https" && !(m_flags & kFlagIgnoreRedirectToHttps)) break;
    if (hop.status == 303 || ((hop.status == 301 || hop.status == 302) && method == "POST")) {
      method = "GET";
      bodyText.clear();
    }
    url = hop.redirectUrl;
  }
  m_sent = true;
  m_haveResponse = true;
  m_headers = std::move(hop.headerBlock);
  m_body = std::move(hop.body);
  m_failure = FailureOf(hop, closed());
  m_bodyFailed = m_failure != TransferFailure::None;
  return true;
}

}  // namespace

void TransferCancel::cancel() {
  std::vector<std::weak_ptr<HandleBase>> handles;
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    handles.swap(m_handles);
  }
  for (auto& w : handles)
    if (auto h = w.lock()) h->close();
}

bool TransferCancel::cancelled() const {
  std::lock_guard lock(m_mutex);
  return m_cancelled;
}

bool TransferCancel::attach(const std::shared_ptr<HandleBase>& handle) {
  if (!handle) return false;
  {
    std::lock_guard lock(m_mutex);
    if (!m_cancelled) {
      std::erase_if(m_handles, [](const std::weak_ptr<HandleBase>& w) { return w.expired(); });
      m_handles.push_back(handle);
      return true;
    }
  }
  handle->close();
  return false;
}

std::shared_ptr<InternetSession> OpenInternetSession(std::string agent, const std::string& proxyList) {
  EnsureCurl();
  std::string proxy;
  bool forAll = false;
  std::string_view list = proxyList;
  // Without a proxy of its own, a session takes the configured one for
  // every scheme: behind such a proxy nothing else gets out.
  const std::string configured = CurrentNetConfig().proxy;
  if (list.empty() && !configured.empty()) {
    proxy = "http://" + configured;
    forAll = true;
  } else if (!list.empty()) {
    if (StartsWithNoCase(list, "http=")) {
      list.remove_prefix(5);
    } else {
      forAll = true;
    }
    std::string_view hostPort = list.substr(0, list.find_first_of(" ;"));
    if (hostPort.empty()) return nullptr;
    proxy = "http://" + std::string(hostPort);
  }
  return std::make_shared<SessionImpl>(std::move(agent), std::move(proxy), forAll);
}

std::shared_ptr<InternetConnection> ConnectInternet(const std::shared_ptr<InternetSession>& session, std::string host,
                                                    int port, std::string userName, std::string password) {
  auto impl = std::dynamic_pointer_cast<SessionImpl>(session);
  if (!impl || impl->closed() || host.empty()) return nullptr;
  auto c = std::make_shared<ConnectionImpl>(impl, std::move(host), port, std::move(userName), std::move(password));
  impl->children().add(c);
  if (impl->closed()) c->close();
  return c;
}

std::shared_ptr<HttpRequest> OpenHttpRequest(const std::shared_ptr<InternetConnection>& connection, std::string method,
                                             std::string objectPath, std::string version, unsigned flags) {
  auto impl = std::dynamic_pointer_cast<ConnectionImpl>(connection);
  if (!impl || impl->closed() || method.empty()) return nullptr;
  if (objectPath.empty()) objectPath = "/";
  auto r = std::make_shared<RequestImpl>(impl, std::move(method), std::move(objectPath), std::move(version), flags);
  impl->children().add(r);
  if (impl->closed()) r->close();
  return r;
}

}  // namespace jhc
