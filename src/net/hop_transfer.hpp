#pragma once
// One hop of an HTTP request as the transfer loop runs it: the easy handle
// set up from what the request asks, the callbacks that gather the answer,
// and the rule for sending a request once more on a new connection when a
// kept-alive one died before any answer byte.
#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/transfer_loop.hpp"
#include "net/transfer_outcome.hpp"
#include "net/trust_store.hpp"

namespace jhc {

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

// How one hop goes out: the address, the request line and headers, who it
// is sent as and through which proxy, and its limits.
struct HopSpec {
  std::string url;
  std::string method;
  std::string_view body;
  std::vector<std::string> headers;  // the request's header lines, without the jar's cookies
  std::string version;               // "HTTP/1.0" or "HTTP/1.1"
  unsigned flags = 0;                // RequestFlags
  std::string agent;
  std::string proxy;  // "http://host:port"; empty: direct
  bool proxyForAll = false;
  std::string proxyUser;
  std::string proxyPassword;
  // Server credentials, offered only while the hop stays on the first host.
  bool sameHost = true;
  std::string user;
  std::string password;
  bool freshConnection = false;
  std::size_t maxBody = 0;  // 0: no cap
  std::chrono::milliseconds connectLimit{0};
  std::chrono::milliseconds idleLimit{0};
  // The loop ends the hop as timed out when it is still under way by then.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct SlistDeleter {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// Everything the handle's callbacks touch lives here, so a caller that stops
// waiting can leave while the loop ends the transfer.
class HopTransfer final : public LoopTransfer {
 public:
  // Null (and error set) when the handle could not be set up.
  static std::shared_ptr<HopTransfer> Create(const HopSpec& spec, CURLcode& error);

  HopResult result;
  // Called once on the loop thread when the hop has ended and result is
  // complete; it may start the next hop.
  std::function<void()> onEnded;

  void finished(CURLcode code) override;
  std::chrono::steady_clock::time_point idleDeadline() const override;

 private:
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow);
  static int onSocketOpened(void* self, curl_socket_t, curlsocktype purpose);
  static int onBeforeRequest(void* self, char*, char*, int, int);

  SlistPtr m_headerList;
  std::string m_postBody;
  SharedX509Store m_trust;    // what the handshake verifies against, held for the transfer's length
  std::size_t m_maxBody = 0;  // 0: no cap
  std::chrono::milliseconds m_idleLimit{0};
  std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();

  std::string m_block;
  std::chrono::steady_clock::time_point m_lastProgress = std::chrono::steady_clock::now();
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

// How a hop ended, as the request tells it; closed: the request was closed.
TransferFailure FailureOf(const HopResult& hop, bool closed);

}  // namespace jhc
