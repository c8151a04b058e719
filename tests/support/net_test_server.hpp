#pragma once
// A small HTTP/1.1 server on loopback for the web-layer tests: it records the
// exact request text it receives and answers through a handler, which can also
// delay, stall (hold the connection until the client gives up) or drop the
// connection. Optional TLS from a certificate and key file.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jhc::test {

struct ReceivedRequest {
  std::string raw;  // request line, header lines and body as received
  std::string method;
  std::string target;      // as written on the request line
  std::string headerText;  // the header lines, each ended by CR LF
  std::string body;
  std::size_t connection = 0;    // the connection it came on, counted from 1 in accept order
  std::size_t onConnection = 0;  // its place among that connection's requests, from 1
  bool tlsResumed = false;       // the connection's TLS session was resumed
  std::string tlsGroup;          // the key-exchange group of the connection's handshake
  // The value of the first header line with this name (case ignored), or nothing.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // Every value of the header lines with this name.
  std::vector<std::string> headers(std::string_view name) const;
};

struct Reply {
  std::string raw;  // the whole response as sent
  std::chrono::milliseconds delay{0};
  bool stall = false;  // never answer; hold the line until the client leaves
  bool drop = false;   // close the connection without a word
  // After raw: hold the line open without another byte (a transfer cut short
  // that stalls), or keep sending filler bytes until the client leaves (an
  // answer that never ends).
  bool stallAfter = false;
  bool endless = false;
  // After raw: wait for the next request on the same connection. Without
  // it the connection closes after the answer, whatever raw says.
  bool keepAlive = false;

  static Reply Stall() { return Reply{{}, {}, true, false}; }
  static Reply Drop() { return Reply{{}, {}, false, true}; }
  static Reply StallAfter(std::string raw) { return Reply{std::move(raw), {}, false, false, true}; }
  static Reply Endless(std::string raw) { return Reply{std::move(raw), {}, false, false, false, true}; }
  static Reply KeptAlive(std::string raw) { return Reply{std::move(raw), {}, false, false, false, false, true}; }
};

// "HTTP/1.1 <status> X\r\n" + extra header lines + Content-Length + body,
// saying "Connection: close".
std::string HttpResponse(int status, std::string_view body, std::string_view extraHeaderLines = {},
                         std::string_view contentType = "text/html");
// The same without "Connection: close": the client may send its next
// request on the connection.
std::string KeptAliveResponse(int status, std::string_view body, std::string_view extraHeaderLines = {});

struct TlsFiles {
  std::string certificate;  // PEM
  std::string key;          // PEM
  std::string groups;       // the key-exchange groups the server accepts; empty: OpenSSL's default
};

class NetTestServer {
 public:
  using Handler = std::function<Reply(const ReceivedRequest&)>;

  explicit NetTestServer(Handler handler, std::string bindAddress = "127.0.0.1",
                         std::optional<TlsFiles> tls = std::nullopt);
  ~NetTestServer();
  NetTestServer(const NetTestServer&) = delete;
  NetTestServer& operator=(const NetTestServer&) = delete;

  int port() const { return m_port; }
  const std::string& host() const { return m_bind; }
  // "http://127.0.0.1:PORT" + path (https with TLS).
  std::string url(std::string_view path = "/") const;
  // host:port
  std::string hostPort() const;

  std::vector<ReceivedRequest> requests() const;
  std::size_t requestCount() const;
  ReceivedRequest lastRequest() const;
  // Waits (bounded by limit) until count requests have arrived.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Connections that are still open (stalled ones included).
  std::size_t openConnections() const { return m_open.load(); }

  void stop();

 private:
  void serveOne(int fd);
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_bind;
  int m_port = 0;
  std::atomic<std::size_t> m_open{0};
};

// A port on loopback on which nothing listens (bound, then closed).
int UnusedLoopbackPort();

// A throwaway certificate authority and a server certificate for 127.0.0.1
// signed by it, written into dir. Made with the openssl command.
struct TestCertificates {
  std::string caFile;
  TlsFiles server;
};
TestCertificates MakeTestCertificates(const std::string& dir);

}  // namespace jhc::test
