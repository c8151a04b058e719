/*
 * A small HTTP server, plain or over TLS, that gives each request to the test's handler and acts
 * on the Reply it returns. One accept thread starts a thread per connection, where serveOne reads,
 * records and answers requests in a loop. Writing wakeFd on stop ends the waits; connMutex guards
 * the connection threads and reqMutex the recorded requests, which the accessors hand out as
 * copies. Handlers can run on several threads at once, so state they share needs its own locking.
 */
#include "support/net_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <list>
#include <stdexcept>

namespace jhc::test {
namespace {

// Folds ASCII letters only, whatever the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Keeps the order of arrival and repeated names. " X-A" style padding is trimmed from values only:
// "X-A:  b " gives "x-a" and "b". A line without a colon is skipped, and the last line may lack
// its line break.
std::vector<std::pair<std::string, std::string>> HeaderPairs(const std::string& headerText) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t pos = 0;
  while (pos < headerText.size()) {
    std::size_t end = headerText.find("\r\n", pos);
    if (end == std::string::npos) end = headerText.size();
    std::string line = headerText.substr(pos, end - pos);
    pos = end + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    out.emplace_back(Lower(line.substr(0, colon)), value);
  }
  return out;
}

}  // namespace

// Gives the first match. An absent header and one with no value look the same here; hasHeader
// tells them apart.
std::string ReceivedRequest::header(std::string_view name) const {
  for (auto& [n, v] : HeaderPairs(headerText))
    if (n == Lower(name)) return v;
  return {};
}

bool ReceivedRequest::hasHeader(std::string_view name) const {
  for (auto& [n, v] : HeaderPairs(headerText))
    if (n == Lower(name)) return true;
  return false;
}

std::vector<std::string> ReceivedRequest::headers(std::string_view name) const {
  std::vector<std::string> out;
  for (auto& [n, v] : HeaderPairs(headerText))
    if (n == Lower(name)) out.push_back(v);
  return out;
}

// Without a Connection header an HTTP/1.1 client keeps the line open, and Content-Length tells it
// where the answer ends. The Reply must also have keepAlive set, or serveOne closes after sending.
// extraHeaderLines goes in as it stands, so each line in it must bring its own line break.
std::string KeptAliveResponse(int status, std::string_view body, std::string_view extraHeaderLines) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/html\r\n";
  r += extraHeaderLines;
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  r += body;
  return r;
}

// Announces that the line will be closed, which fits a Reply without keepAlive. An empty
// contentType leaves that header out altogether.
std::string HttpResponse(int status, std::string_view body, std::string_view extraHeaderLines,
                         std::string_view contentType) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
  if (!contentType.empty()) r += "Content-Type: " + std::string(contentType) + "\r\n";
  r += extraHeaderLines;
  r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  r += body;
  return r;
}

// State shared by the accept thread, the connection threads and the test. tls stays null for plain
// HTTP, and that alone decides which kind of reading and writing serveOne uses.
struct NetTestServer::Impl {
  Handler handler;
  int listenFd = -1;
  int wakeFd = -1;
  SSL_CTX* tls = nullptr;
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> connections{0};
  std::thread acceptThread;
  struct Conn {
    std::thread thread;
    // Shared with the thread itself, so the accept loop can see without blocking which threads are
    // ready to be joined.
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex connMutex;
  std::list<Conn> conns;
  mutable std::mutex reqMutex;
  mutable std::condition_variable reqCv;
  std::vector<ReceivedRequest> requests;

  // Waits until fd is readable; false on stop or time-out.
  bool waitReadable(int fd, int timeoutMs = -1) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!stopping) {
      // Without a time-out the poll returns every 100 ms to look at stopping again; with one, a
      // single round decides.
      int n = ::poll(fds, 2, timeoutMs < 0 ? 100 : timeoutMs);
      if (n < 0) return false;
      // Checked before fd, so a stop wins over waiting data. A wait on wakeFd itself therefore
      // ends in false either way, which serveOne uses as a pause that a stop cuts short.
      if (fds[1].revents) return false;
      if (fds[0].revents) return true;
      if (timeoutMs >= 0) return false;
    }
    return false;
  }
};

NetTestServer::NetTestServer(Handler handler, std::string bindAddress, std::optional<TlsFiles> tls)
    : m_impl(std::make_unique<Impl>()), m_bind(std::move(bindAddress)) {
  // A TLS write (close_notify, say) to a client that has already hung up
  // must fail with EPIPE rather than end the test program.
  static const bool ignoringPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignoringPipes;
  m_impl->handler = std::move(handler);
  if (tls) {
    m_impl->tls = SSL_CTX_new(TLS_server_method());
    if (!m_impl->tls || SSL_CTX_use_certificate_chain_file(m_impl->tls, tls->certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_impl->tls, tls->key.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("test server: cannot load the TLS certificate");
    if (!tls->groups.empty() && SSL_CTX_set1_groups_list(m_impl->tls, tls->groups.c_str()) != 1)
      throw std::runtime_error("test server: unknown TLS groups " + tls->groups);
  }
  m_impl->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  m_impl->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(m_impl->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the kernel pick a free port; getsockname below finds out which.
  addr.sin_port = 0;
  if (::inet_pton(AF_INET, m_bind.c_str(), &addr.sin_addr) != 1) throw std::runtime_error("test server: bad address");
  if (::bind(m_impl->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_impl->listenFd, 256) != 0)
    throw std::runtime_error("test server: cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(m_impl->listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);

  // Started last, because the loop and the connection threads use the descriptors and the TLS
  // context set up above.
  m_impl->acceptThread = std::thread([this] {
    Impl& s = *m_impl;
    while (s.waitReadable(s.listenFd)) {
      int fd = ::accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      auto finished = std::make_shared<std::atomic<bool>>(false);
      std::lock_guard lock(s.connMutex);
      // Joins and drops finished threads at each new connection, so a long run does not pile them
      // up. The flag is the last thing a thread sets, so these joins hardly wait.
      for (auto it = s.conns.begin(); it != s.conns.end();) {
        if (*it->finished) {
          it->thread.join();
          it = s.conns.erase(it);
        } else {
          ++it;
        }
      }
      // Raised before the thread exists, so the thread's own decrement cannot come first.
      ++m_open;
      s.conns.push_back(Impl::Conn{std::thread([this, fd, finished] {
                                     serveOne(fd);
                                     --m_open;
                                     finished->store(true);
                                   }),
                                   finished});
    }
  });
}

NetTestServer::~NetTestServer() { stop(); }

// The exchange lets only the first call through, so the destructor may follow an explicit stop.
// The accept thread is joined before the list is taken, as it could still add to it. Descriptors
// and TLS context go last, since the connection threads use them until they are joined.
void NetTestServer::stop() {
  Impl& s = *m_impl;
  if (s.stopping.exchange(true)) return;
  std::uint64_t one = 1;
  (void)!::write(s.wakeFd, &one, sizeof one);
  if (s.acceptThread.joinable()) s.acceptThread.join();
  std::list<Impl::Conn> conns;
  {
    std::lock_guard lock(s.connMutex);
    conns.swap(s.conns);
  }
  for (auto& c : conns) c.thread.join();
  ::close(s.listenFd);
  ::close(s.wakeFd);
  if (s.tls) SSL_CTX_free(s.tls);
}

// Serves one connection from handshake to close on its own thread. The loop goes round again only
// after a keepAlive reply that was written in full; the other ways out lead to finish, which ends
// the TLS session before closing the descriptor it runs on.
void NetTestServer::serveOne(int fd) {
  Impl& s = *m_impl;
  SSL* ssl = nullptr;
  auto finish = [&] {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    ::close(fd);
  };
  if (s.tls) {
    ssl = SSL_new(s.tls);
    SSL_set_fd(ssl, fd);
    // A client that connects but sends nothing is let go after five seconds.
    if (!s.waitReadable(fd, 5000) || SSL_accept(ssl) != 1) {
      ERR_clear_error();
      finish();
      return;
    }
  }
  auto readSome = [&](char* buf, int cap) -> int {
    // OpenSSL may hold decrypted bytes that have already left the socket. A poll would not report
    // them, so the wait is skipped while some are pending.
    if (!(ssl && SSL_pending(ssl) > 0) && !s.waitReadable(fd)) return -1;
    return ssl ? SSL_read(ssl, buf, cap) : static_cast<int>(::recv(fd, buf, static_cast<size_t>(cap), 0));
  };
  auto writeAll = [&](std::string_view data) {
    // send may take only part of the data, so the view moves on until nothing is left.
    while (!data.empty()) {
      int n = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                  : static_cast<int>(::send(fd, data.data(), data.size(), MSG_NOSIGNAL));
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  };

  // Numbers start at 1 and are given after the handshake, so a failed handshake uses none up.
  const std::size_t connection = ++s.connections;
  bool resumed = false;
  std::string group;
  // Both values belong to the handshake, so they are read once and copied into each request of
  // this connection.
  if (ssl) {
    resumed = SSL_session_reused(ssl) == 1;
    const int nid = SSL_get_negotiated_group(ssl);
    if (const char* name = nid ? SSL_group_to_name(ssl, nid) : nullptr) group = name;
  }
  std::string pending;  // bytes read past the request before
  char buf[4096];
  for (std::size_t onConnection = 1;; ++onConnection) {
    // A client may send its next request before this one is answered. Such bytes are searched
    // first, so no read waits for data that is already here.
    std::string raw = std::move(pending);
    pending.clear();
    std::size_t headerEnd;
    while ((headerEnd = raw.find("\r\n\r\n")) == std::string::npos) {
      int n = readSome(buf, sizeof buf);
      if (n <= 0) {
        finish();
        return;
      }
      raw.append(buf, static_cast<size_t>(n));
    }
    ReceivedRequest req;
    req.connection = connection;
    req.onConnection = onConnection;
    req.tlsResumed = resumed;
    req.tlsGroup = group;
    std::size_t lineEnd = raw.find("\r\n");
    std::string requestLine = raw.substr(0, lineEnd);
    req.method = requestLine.substr(0, requestLine.find(' '));
    std::size_t t1 = requestLine.find(' ');
    std::size_t t2 = requestLine.rfind(' ');
    // The target lies between the first and the last space, so "GET /a b HTTP/1.1" gives "/a b".
    // With fewer than two spaces it stays empty.
    if (t1 != std::string::npos && t2 > t1) req.target = requestLine.substr(t1 + 1, t2 - t1 - 1);
    // Keeps the line break of the last header line but not the blank line; without any headers the
    // count comes to 0.
    req.headerText = raw.substr(lineEnd + 2, headerEnd + 2 - (lineEnd + 2));
    std::size_t length = 0;
    std::string cl = req.header("Content-Length");
    if (!cl.empty()) length = static_cast<std::size_t>(std::strtoull(cl.c_str(), nullptr, 10));
    while (raw.size() < headerEnd + 4 + length) {
      int n = readSome(buf, sizeof buf);
      // When the client ends early the request still goes to the handler, with the shorter body.
      if (n <= 0) break;
      raw.append(buf, static_cast<size_t>(n));
    }
    // With headerEnd 30 and length 5 the request takes 39 bytes; if 50 were read, the last 11 wait
    // in pending for the next round.
    if (raw.size() > headerEnd + 4 + length) {
      pending = raw.substr(headerEnd + 4 + length);
      raw.resize(headerEnd + 4 + length);
    }
    req.body = raw.substr(headerEnd + 4);
    req.raw = raw;
    // Runs before the request is recorded and without reqMutex, so a handler can call requests()
    // but does not find the current request there.
    Reply reply = s.handler(req);
    {
      // Recorded before the answer goes out, so a client that has its answer can count on finding
      // its request in the list.
      std::lock_guard lock(s.reqMutex);
      s.requests.push_back(req);
    }
    s.reqCv.notify_all();
    if (reply.delay.count() > 0) s.waitReadable(s.wakeFd, static_cast<int>(reply.delay.count()));
    // stall is looked at first and sends nothing; drop closes without a byte. Only then is raw
    // written, and stallAfter and endless come before keepAlive.
    if (reply.stall) {
      // Hold the line until the client closes it or the server stops.
      while (readSome(buf, sizeof buf) > 0) {
      }
    } else if (!reply.drop) {
      const bool written = writeAll(reply.raw);
      if (reply.stallAfter) {
        while (readSome(buf, sizeof buf) > 0) {
        }
      } else if (reply.endless) {
        const std::string filler(std::size_t{64} * 1024, 'x');
        // Goes on until the client hangs up or the server stops, which is checked between the 64
        // KiB pieces.
        while (!s.stopping && writeAll(filler)) {
        }
      } else if (reply.keepAlive && written) {
        continue;
      }
    }
    break;
  }
  finish();
}

// The path is appended unchanged, so it has to bring its leading slash.
std::string NetTestServer::url(std::string_view path) const {
  return std::string(m_impl->tls ? "https://" : "http://") + hostPort() + std::string(path);
}

std::string NetTestServer::hostPort() const { return m_bind + ":" + std::to_string(m_port); }

std::vector<ReceivedRequest> NetTestServer::requests() const {
  std::lock_guard lock(m_impl->reqMutex);
  return m_impl->requests;
}

std::size_t NetTestServer::requestCount() const {
  std::lock_guard lock(m_impl->reqMutex);
  return m_impl->requests.size();
}

ReceivedRequest NetTestServer::lastRequest() const {
  std::lock_guard lock(m_impl->reqMutex);
  return m_impl->requests.empty() ? ReceivedRequest{} : m_impl->requests.back();
}

// Returns at once when enough requests are already recorded, and false once the limit has passed.
// The count is tested under the lock, so a request recorded just before the wait is not missed.
bool NetTestServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_impl->reqMutex);
  return m_impl->reqCv.wait_for(lock, limit, [&] { return m_impl->requests.size() >= count; });
}

// Binds port 0 to have the kernel name a free port, then closes the socket. Connecting there is
// refused only as long as nobody else takes the port.
int UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool named = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  ::close(fd);
  if (!named) throw std::runtime_error("no loopback port to bind");
  return ntohs(addr.sin_port);
}

TestCertificates MakeTestCertificates(const std::string& dir) {
  TestCertificates c;
  c.caFile = dir + "/ca.pem";
  c.server.certificate = dir + "/server.pem";
  c.server.key = dir + "/server.key";
  std::string ext = dir + "/ext.cnf";
  std::string cmd =
      "cd '" + dir +
      "' && printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf"
      " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=jhc test CA'"
      " >/dev/null 2>&1"
      " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1'"
      " >/dev/null 2>&1"
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
      " -extfile ext.cnf >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot make test certificates");
  return c;
}

}  // namespace jhc::test
