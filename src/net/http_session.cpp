/*
 * Runs HTTP requests on the process's transfer loop behind three nested handles: a session, a
 * connection below it and a request below that. A send claims the request's single chain and gives
 * its first hop to the loop; each hop's end comes back on the loop thread, which starts another
 * hop (a resend or a redirect) or completes the request. The blocking send is the asynchronous one
 * plus a wait on a signal. Children own their parents, while parents hold weak references used to
 * pass a close down. Headers and body are there to read once a send has completed.
 */
#include "net/http_session.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "net/cookie_jar.hpp"
#include "net/hop_transfer.hpp"
#include "net/net_config.hpp"
#include "net/request_text.hpp"
#include "net/transfer_loop.hpp"
#include "net/url_parts.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

using Clock = std::chrono::steady_clock;

void EnsureCurl() { (void)TransferLoop::Process(); }

// Counts redirects followed, not resends. After ten, the next redirect response is handed back as
// the answer instead of failing the request.
constexpr int kMaxRedirects = 10;

// Weak references, so a parent never keeps a dropped child alive.
class ChildList {
 public:
  void add(const std::shared_ptr<HandleBase>& child) {
    std::lock_guard lock(m_mutex);
    // Pruning on each add keeps a long-lived parent's list from growing with every child it ever
    // had.
    std::erase_if(m_children, [](const std::weak_ptr<HandleBase>& w) { return w.expired(); });
    m_children.push_back(child);
  }
  void closeAll() {
    std::vector<std::weak_ptr<HandleBase>> children;
    {
      std::lock_guard lock(m_mutex);
      // The list is taken out under the lock and closed after it is released, so a child's close
      // never runs while this mutex is held. A second call finds an empty list.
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
    // The flag must be set before the children are swept: an opener that registers a child too
    // late for the sweep then sees the flag and closes the child itself.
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
  // Asks the session too, so a connection counts as closed the moment its session's flag is set,
  // even before the sweep reaches it.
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

class RequestImpl final : public HttpRequest, public std::enable_shared_from_this<RequestImpl> {
 public:
  RequestImpl(std::shared_ptr<ConnectionImpl> connection, std::string method, std::string objectPath,
              std::string version, unsigned flags)
      : m_connection(std::move(connection)),
        m_method(std::move(method)),
        m_objectPath(std::move(objectPath)),
        m_version(std::move(version)),
        m_flags(flags) {}

  // Copies the hop and the signal under the lock but acts on them after it, because a hop's end
  // leads to hopEnded, which takes the same mutex. The flag goes first: startHop checks it under
  // that mutex before publishing a hop, so either this call finds the hop or startHop refuses it.
  void close() override {
    m_closed = true;
    std::shared_ptr<HopTransfer> hop;
    std::shared_ptr<TransferSignal> wait;
    {
      std::lock_guard lock(m_hopMutex);
      hop = m_hop;
      wait = m_sendSignal;
    }
    if (wait) wait->abandon();
    if (hop) TransferLoop::Process().abort(hop);
  }
  bool closed() const override { return m_closed || m_connection->closed(); }

  bool addHeaders(std::string_view headerText) override {
    if (closed()) return false;
    for (auto& l : SplitHeaderLines(headerText)) m_added.push_back(std::move(l));
    return true;
  }

  void setTimeouts(std::chrono::milliseconds resolve, std::chrono::milliseconds connect, std::chrono::milliseconds send,
                   std::chrono::milliseconds receive) override {
    // Four limits become two: resolving and connecting share their sum, sending and receiving
    // share the larger value. With 15 seconds for each phase, connecting gets 30 and idling 15.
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
  void sendAsync(std::string_view headerText, std::string_view body, std::function<void(bool)> done) override;

  // The body is already complete in memory, so this just copies from the read position. Ten bytes
  // read with a capacity of 4 come as 4, 4 and 2; the next call gives 0 bytes and reports whether
  // the body was whole.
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
    // Moving is possible only when nothing was read before and out holds nothing to keep. The
    // moved-from body is cleared so that the position below becomes 0 and later reads see the end.
    if (out.empty() && m_readPos == 0) {
      out = std::move(m_body);
      m_body.clear();
    } else {
      out.append(m_body, m_readPos, std::string::npos);
    }
    m_readPos = m_body.size();
    // On false, out may already hold part of a body; the caller has to discard it.
    return !m_bodyFailed;
  }

  std::optional<std::string> rawHeaders(std::size_t bufferChars) const override {
    // The extra one is the closing zero: with the default 2048, a block of 2047 characters fits
    // and one of 2048 does not.
    if (!m_haveResponse || m_headers.size() + 1 > bufferChars) return std::nullopt;
    return m_headers;
  }

  std::string finalUrl() const override { return m_url; }

 private:
  // A send under way: where its hops are and who is told at its end.
  struct HopChain {
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::string> headers;
    int hopIndex = 0;
    bool freshConnection = false;  // the hop under way is the one resend on a new connection
    std::function<void(bool)> done;
    bool completed = false;
    bool answered = false;
    bool abandoned = false;  // the blocking caller stopped waiting
  };
  void startHop(bool freshConnection);
  void hopEnded(HopResult hop);
  void complete(HopResult hop);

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

  // Guards the hop, the signal and the chain's completed and abandoned flags, which the sending
  // thread, the loop thread and a closing thread share.
  std::mutex m_hopMutex;
  std::shared_ptr<HopTransfer> m_hop;            // the hop under way
  std::shared_ptr<TransferSignal> m_sendSignal;  // the blocking send's wait
  // Stays after completion, so a request can be sent only once.
  std::unique_ptr<HopChain> m_chain;

  bool m_sent = false;
  bool m_haveResponse = false;
  bool m_bodyFailed = false;
  std::string m_headers;
  std::string m_body;
  std::size_t m_readPos = 0;
  std::string m_url;
};

// Stores the cookies a response set, as the platform did for requests that
// were not sent with explicit cookies.
void StoreResponseCookies(const std::string& url, const std::string& block) {
  ForEachHeaderLine(block, [&](const std::string& line) {
    if (!StartsWithNoCase(line, "Set-Cookie:")) return;
    // 11 is the length of "Set-Cookie:"; the spaces after it are dropped, so "Set-Cookie: a=1"
    // stores "a=1".
    std::string_view value = std::string_view(line).substr(11);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    ProcessCookieJar().setCookieHeader(url, value);
  });
}

void RequestImpl::sendAsync(std::string_view headerText, std::string_view body, std::function<void(bool)> done) {
  bool accepted = false;
  {
    // Check and claim are one step under the lock, so of two sends at once only one gets the
    // chain.
    std::lock_guard lock(m_hopMutex);
    accepted = !closed() && !m_sent && m_chain == nullptr;
    if (accepted) m_chain = std::make_unique<HopChain>();
  }
  if (!accepted) {
    // Refused: closed, sent already, or a send under way.
    if (done) done(false);
    return;
  }
  // Nothing reads the chain before its first hop starts.
  HopChain& chain = *m_chain;
  chain.done = std::move(done);
  chain.headers = m_added;
  for (auto& l : SplitHeaderLines(headerText)) chain.headers.push_back(std::move(l));
  const bool secure = (m_flags & kFlagSecure) != 0;
  std::string host = m_connection->host();
  // A colon in the host means an IPv6 literal, which needs brackets to keep it apart from the
  // port: "::1" with port 8080 becomes "[::1]:8080".
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  chain.url = std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(m_connection->port()) +
              EscapeRequestTarget(m_objectPath);
  chain.method = m_method;
  chain.body.assign(body);
  startHop(false);
}

void RequestImpl::startHop(bool freshConnection) {
  HopChain& chain = *m_chain;
  HopResult failed;
  // One deadline covers the whole chain, so it is checked again before each resend or redirect.
  if (Clock::now() >= m_wait.deadline) {
    failed.code = CURLE_OPERATION_TIMEDOUT;
    complete(std::move(failed));
    return;
  }
  const SessionImpl& session = m_connection->session();
  HopSpec spec;
  spec.url = chain.url;
  spec.method = chain.method;
  spec.body = chain.body;
  spec.headers = chain.headers;
  spec.version = m_version;
  spec.flags = m_flags;
  spec.agent = session.agent();
  spec.proxy = session.proxy();
  spec.proxyForAll = session.proxyForAll();
  spec.proxyUser = m_proxyUser;
  spec.proxyPassword = m_proxyPassword;
  // Worked out for each hop, since a redirect may lead to another host. Only the host counts, not
  // the port.
  spec.sameHost = ParseUrl(chain.url).host == m_connection->host();
  spec.user = m_connection->user();
  spec.password = m_connection->password();
  spec.freshConnection = freshConnection;
  spec.maxBody = m_maxBody;
  spec.connectLimit = m_connectLimit;
  spec.idleLimit = m_idleLimit;
  spec.deadline = m_wait.deadline;
  std::shared_ptr<HopTransfer> hop = HopTransfer::Create(spec, failed.code);
  if (!hop) {
    complete(std::move(failed));
    return;
  }
  chain.freshConnection = freshConnection;
  // The strong reference keeps the request alive until the hop ends. The hop itself is captured as
  // a plain pointer, as a shared one would make it own itself.
  hop->onEnded = [self = shared_from_this(), hop = hop.get()] { self->hopEnded(std::move(hop->result)); };
  bool registered = false;
  {
    std::lock_guard lock(m_hopMutex);
    m_url = chain.url;
    registered = !closed() && !chain.abandoned;
    if (registered) m_hop = hop;
  }
  if (!registered || !TransferLoop::Process().start(hop)) {
    // Dropping the callback releases its reference to the request; the outcome is reported by the
    // direct call below instead.
    hop->onEnded = nullptr;
    {
      std::lock_guard lock(m_hopMutex);
      m_hop.reset();
    }
    failed.code = CURLE_ABORTED_BY_CALLBACK;
    complete(std::move(failed));
  }
}

// On the loop thread: the hop has ended; the next one starts (a resend on a
// new connection, a redirect) or the request is complete.
void RequestImpl::hopEnded(HopResult hop) {
  {
    std::lock_guard lock(m_hopMutex);
    m_hop.reset();
    if (m_chain->abandoned) return;
  }
  HopChain& chain = *m_chain;
  // The chain is unchanged, so the resend repeats the same address, method and body. A redirect
  // starts with false again, which gives each address one resend of its own.
  if (hop.retryOnFreshConnection && !chain.freshConnection && !closed()) {
    startHop(true);
    return;
  }
  if (!hop.haveHeaders) {
    complete(std::move(hop));
    return;
  }
  // Done before the redirect is decided, so cookies set by a redirect response are in the jar when
  // the next hop starts.
  if (!(m_flags & kFlagNoCookies)) StoreResponseCookies(chain.url, hop.headerBlock);
  const bool redirect =
      hop.code == CURLE_OK && !hop.redirectUrl.empty() &&
      (hop.status == 301 || hop.status == 302 || hop.status == 303 || hop.status == 307 || hop.status == 308);
  if (!redirect || (m_flags & kFlagNoAutoRedirect) || chain.hopIndex >= kMaxRedirects) {
    complete(std::move(hop));
    return;
  }
  UrlParts next = ParseUrl(hop.redirectUrl);
  const bool wasSecure = chain.url.starts_with("https://");
  // A secure request never falls back to plain text on a redirect.
  if (!next.valid() || (next.scheme != "http" && next.scheme != "https") || (wasSecure && next.scheme == "http") ||
      (!wasSecure && next.scheme == "https" && !(m_flags & kFlagIgnoreRedirectToHttps))) {
    complete(std::move(hop));
    return;
  }
  // A POST answered with 302 goes on as a GET without a body, while a PUT answered with 302, or
  // anything answered with 307 or 308, is repeated as it was.
  if (hop.status == 303 || ((hop.status == 301 || hop.status == 302) && chain.method == "POST")) {
    chain.method = "GET";
    chain.body.clear();
  }
  chain.url = hop.redirectUrl;
  ++chain.hopIndex;
  startHop(false);
}

void RequestImpl::complete(HopResult hop) {
  std::function<void(bool)> done;
  bool answered = false;
  {
    std::lock_guard lock(m_hopMutex);
    // A caller that stopped waiting has set the outcome itself.
    if (m_chain->abandoned) return;
    m_sent = true;
    m_failure = FailureOf(hop, closed());
    if (!hop.haveHeaders) {
      m_haveResponse = false;
      // Without headers there is no answer, so the failure must not stay None.
      if (m_failure == TransferFailure::None) m_failure = TransferFailure::Network;
    } else {
      m_haveResponse = true;
      m_headers = std::move(hop.headerBlock);
      m_body = std::move(hop.body);
      // A body that was cut short still counts as answered: send returns true and the failure
      // shows at the last read.
      m_bodyFailed = m_failure != TransferFailure::None;
      answered = true;
    }
    m_chain->completed = true;
    m_chain->answered = answered;
    done = std::move(m_chain->done);
  }
  // Called after the lock is released, so it may close the request, which takes the same mutex.
  if (done) done(answered);
}

bool RequestImpl::send(std::string_view headerText, std::string_view body) {
  if (closed() || m_sent) return false;
  auto signal = std::make_shared<TransferSignal>();
  {
    // Published before the start, so that a close from another thread can end the wait from its
    // first moment.
    std::lock_guard lock(m_hopMutex);
    m_sendSignal = signal;
  }
  bool started = false;
  // The callback shares ownership of the signal, since it may outlive this call when the wait ends
  // early.
  sendAsync(headerText, body, [signal](bool) { signal->notify(); });
  WaitEnd end = signal->waitUntil(m_wait.deadline, m_wait.window);
  std::shared_ptr<HopTransfer> hop;
  {
    std::lock_guard lock(m_hopMutex);
    m_sendSignal.reset();
    started = m_chain != nullptr;
    // A completed chain wins over the way the wait ended: an answer that arrived just as the
    // deadline passed is still returned. No chain at all means the send was refused.
    if (!started || m_chain->completed) return started && m_chain->answered;
    // The wait ended first: what the loop still receives is not ours any more.
    m_chain->abandoned = true;
    hop = m_hop;
    m_sent = true;
    m_haveResponse = false;
    m_failure = end == WaitEnd::TimedOut ? TransferFailure::TimedOut
                : closed()               ? TransferFailure::Cancelled
                                         : TransferFailure::Network;
  }
  if (hop) TransferLoop::Process().abort(hop);
  return false;
}

}  // namespace

void TransferCancel::cancel() {
  std::vector<std::weak_ptr<HandleBase>> handles;
  {
    std::lock_guard lock(m_mutex);
    // Flag and list change in one locked step, so attach either gets its handle into the list in
    // time or sees the flag and closes it.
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
  // The session may have closed between the first check and the registration, after its sweep. The
  // caller then gets a closed connection rather than null.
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
  // Same late check as for connections, here against a connection or session closed meanwhile.
  if (impl->closed()) r->close();
  return r;
}

}  // namespace jhc
