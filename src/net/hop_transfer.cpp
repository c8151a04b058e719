#include "net/hop_transfer.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <charconv>

#include "net/cookie_jar.hpp"
#include "net/http_session.hpp"
#include "net/net_config.hpp"
#include "net/request_text.hpp"
#include "net/url_parts.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

using Clock = std::chrono::steady_clock;

// A header block longer than this is no answer the system reads.
constexpr std::size_t kMaxHeaderBlock = std::size_t{256} * 1024;
// An announced length is trusted for sizing the body only this far.
constexpr std::size_t kMaxReserve = std::size_t{1} << 30;

// Every handshake verifies against the one shared store; the context takes
// its own reference, so the store outlives any handshake using it.
CURLcode UseSharedTrustStore(CURL*, void* sslctx, void* userp) {
  auto* store = static_cast<X509_STORE*>(userp);
  if (X509_STORE_up_ref(store) != 1) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslctx), store);
  return CURLE_OK;
}

}  // namespace

std::shared_ptr<HopTransfer> HopTransfer::Create(const HopSpec& spec, CURLcode& error) {
  const std::string& url = spec.url;
  const std::string& method = spec.method;
  auto hop = std::make_shared<HopTransfer>();
  CURL* e = hop->easy();
  if (!e) {
    error = CURLE_FAILED_INIT;
    return nullptr;
  }
  UrlParts target = ParseUrl(url);
  bool secure = target.scheme == "https";
  const NetConfig config = CurrentNetConfig();

  std::vector<std::string> lines = spec.headers;
  if (!(spec.flags & kFlagNoCookies) && !HasHeader(lines, "Cookie")) {
    std::string jar = ProcessCookieJar().cookieHeaderFor(url);
    if (!jar.empty()) lines.push_back("Cookie: " + jar);
  }
  // The body length is always the real one; the client adds nothing of its own.
  std::erase_if(lines, [](const std::string& l) { return StartsWithNoCase(l, "Content-Length:"); });
  if (!HasHeader(lines, "Accept")) lines.push_back("Accept:");
  if (!HasHeader(lines, "Content-Type")) lines.push_back("Content-Type:");
  lines.push_back("Expect:");
  for (const auto& l : lines) {
    curl_slist* next = curl_slist_append(hop->m_headerList.get(), l.c_str());
    if (!next) {
      error = CURLE_OUT_OF_MEMORY;
      return nullptr;
    }
    (void)hop->m_headerList.release();
    hop->m_headerList.reset(next);
  }

  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // The body is handed out from memory, so the socket reads can be large.
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 64L * 1024);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, spec.version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!spec.agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, spec.agent.c_str());
  bool useProxy = !spec.proxy.empty() && (spec.proxyForAll || !secure);
  curl_easy_setopt(e, CURLOPT_PROXY, useProxy ? spec.proxy.c_str() : "");
  if (useProxy) {
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!spec.proxyUser.empty()) {
      curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, spec.proxyUser.c_str());
      curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, spec.proxyPassword.c_str());
    }
  }
  if (spec.sameHost && (!spec.user.empty() || !spec.password.empty())) {
    curl_easy_setopt(e, CURLOPT_USERNAME, spec.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, spec.password.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
  }
  if (hop->m_headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, hop->m_headerList.get());
  if (secure) {
    hop->m_trust = TrustStoreFor(config.caFile);
    if (!hop->m_trust) {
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
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, hop->m_trust.get());
    // Named groups put the cheap exchanges first; the library's own default
    // starts with a costly curve.
    if (!config.tlsGroups.empty()) curl_easy_setopt(e, CURLOPT_SSL_EC_CURVES, config.tlsGroups.c_str());
  }
  // Pooled connections and sessions belong to the authorities they were
  // checked against; plain requests take the same pool.
  hop->poolKey = config.caFile;
  hop->pooled = config.reuse == ConnectionReuse::Kept;
  if (!hop->pooled || spec.freshConnection) curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  if (!hop->pooled) {
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  }
  hop->m_maxBody = spec.maxBody;
  if (spec.maxBody > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(spec.maxBody));
  if (spec.connectLimit.count() > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(spec.connectLimit.count()));
  hop->m_idleLimit = spec.idleLimit;
  hop->m_deadline = spec.deadline;
  HopTransfer* self = hop.get();
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HopTransfer::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, self);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HopTransfer::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, self);
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &HopTransfer::onSocketOpened);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, self);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HopTransfer::onBeforeRequest);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, self);
  if (spec.idleLimit.count() > 0) {
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HopTransfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, self);
  }

  const std::string upper = AsciiUpperGbk(method);
  hop->m_postBody.assign(spec.body);
  if (upper == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (upper == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop->m_postBody.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, hop->m_postBody.data());
  } else if (upper == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!spec.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop->m_postBody.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, hop->m_postBody.data());
    }
  }
  return hop;
}

void HopTransfer::finished(CURLcode code) {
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
  if (onEnded) {
    // Dropped right after the call: it may hold the request that started the hop.
    std::function<void()> ended = std::move(onEnded);
    onEnded = nullptr;
    ended();
  }
}

Clock::time_point HopTransfer::idleDeadline() const {
  if (m_idleLimit.count() <= 0 || !m_connected) return m_deadline;
  return std::min(m_deadline, m_lastProgress + m_idleLimit);
}

size_t HopTransfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<HopTransfer*>(self);
  if (t->m_maxBody > 0 && t->result.body.size() + size * count > t->m_maxBody) {
    t->result.tooLarge = true;
    return 0;
  }
  t->result.body.append(data, size * count);
  t->m_lastProgress = Clock::now();
  return size * count;
}

size_t HopTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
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
    if (ec == std::errc() && (t->m_maxBody == 0 || length <= t->m_maxBody) && length <= kMaxReserve)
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

int HopTransfer::onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<HopTransfer*>(self);
  if (dlnow != t->m_lastDown || ulnow != t->m_lastUp) {
    t->m_lastDown = dlnow;
    t->m_lastUp = ulnow;
    t->m_lastProgress = Clock::now();
  }
  return 0;
}

int HopTransfer::onSocketOpened(void* self, curl_socket_t, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) ++static_cast<HopTransfer*>(self)->m_socketsOpened;
  return CURL_SOCKOPT_OK;
}

// Right before the request goes out, on a new or a kept-alive connection.
// libcurl sends a request again by itself when a kept-alive connection
// died before any answer byte, and may take another kept-alive one for it;
// here that happens at most once and only on a new connection.
int HopTransfer::onBeforeRequest(void* self, char*, char*, int, int) {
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

TransferFailure FailureOf(const HopResult& hop, bool closed) {
  if (hop.tooLarge || hop.code == CURLE_FILESIZE_EXCEEDED) return TransferFailure::TooLarge;
  if (hop.code == CURLE_OK) return TransferFailure::None;
  if (closed) return TransferFailure::Cancelled;
  switch (hop.code) {
    case CURLE_PARTIAL_FILE:
      return TransferFailure::Cut;
    case CURLE_PEER_FAILED_VERIFICATION:
      return TransferFailure::Untrusted;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferFailure::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferFailure::Cancelled;
    default:
      return TransferFailure::Network;
  }
}

}  // namespace jhc
