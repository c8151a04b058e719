/*
 * Passes HTTP messages between clients and one upstream server, with a thread for each client
 * connection that alternates between a whole request and its whole answer. The accept thread hands
 * each client to serve, which cuts the byte streams into messages through Line. The eventfd
 * m_wakeFd is written once, at destruction, and not read back, so it stays readable and ends every
 * later poll. m_mutex guards the list of threads and the list of open client lines.
 */
#include "support/net_closing_relay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace jhc::test {
namespace {

// Takes dotted IPv4 text only; names are not looked up.
sockaddr_in Address(const std::string& host, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) throw std::runtime_error("relay: bad address " + host);
  return addr;
}

// The length a header block announces, or nothing.
std::optional<std::size_t> ContentLength(const std::string& head) {
  std::size_t at = 0;
  // Each step moves to just behind a line break, so the request or status line is skipped and the
  // name matches only at the start of a line. The comparison ignores case, and strtoull skips the
  // blank before the number.
  while ((at = head.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (head.size() - at >= 15 && strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
      return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 15, nullptr, 10));
  }
  return std::nullopt;
}

// Buffers what arrives on one descriptor and cuts messages from it; bytes beyond the current
// message stay in m_buffer for the next call. It borrows both descriptors and closes neither.
class Line {
 public:
  Line(int fd, int wakeFd) : m_fd(fd), m_wakeFd(wakeFd) {}
  // One whole message (header block and its announced body) into out; false
  // when the line ended first or the relay stops.
  bool readMessage(std::string& out, bool bodyUntilClose) {
    std::size_t headerEnd;
    while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return false;
    const std::optional<std::size_t> length = ContentLength(m_buffer.substr(0, headerEnd + 2));
    // An answer without a length runs until the server closes, so a failing fill is its normal end
    // here. A request without one is taken to have no body.
    if (!length && bodyUntilClose) {
      while (fill()) {
      }
      out = std::move(m_buffer);
      m_buffer.clear();
      return true;
    }
    // The 4 covers the blank line: a header end at 40 and a length of 10 make a message of 54
    // bytes.
    const std::size_t whole = headerEnd + 4 + length.value_or(0);
    while (m_buffer.size() < whole)
      if (!fill()) return false;
    out = m_buffer.substr(0, whole);
    m_buffer.erase(0, whole);
    return true;
  }
  bool write(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  bool fill() {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // The wake descriptor is checked before anything is received, so a stop wins over data that is
    // waiting.
    if (::poll(fds, 2, -1) <= 0 || fds[1].revents) return false;
    char buf[8192];
    const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    m_buffer.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  int m_fd;
  int m_wakeFd;
  std::string m_buffer;
};

}  // namespace

ClosingRelay::ClosingRelay(std::string upstreamHost, int upstreamPort, RelayClosing closing, std::string bindAddress)
    : m_upstreamHost(std::move(upstreamHost)),
      m_upstreamPort(upstreamPort),
      m_closing(closing),
      m_bind(std::move(bindAddress)) {
  m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Port 0 lets the kernel choose a free port, which getsockname then reports for hostPort().
  sockaddr_in addr = Address(m_bind, 0);
  if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 256) != 0)
    throw std::runtime_error("relay: cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  m_acceptThread = std::thread([this] {
    for (;;) {
      pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
      if (::poll(fds, 2, -1) <= 0 || fds[1].revents) return;
      const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++m_connections;
      std::lock_guard lock(m_mutex);
      m_threads.emplace_back([this, fd] { serve(fd); });
    }
  });
}

// The order matters. The wake write ends the polls, and once the accept thread is joined no thread
// can be added, so the list can be taken. The joins run without the mutex because serve needs it
// to leave m_open, and the descriptors are closed last because the threads poll them.
ClosingRelay::~ClosingRelay() {
  m_stopping = true;
  std::uint64_t one = 1;
  (void)!::write(m_wakeFd, &one, sizeof one);
  m_acceptThread.join();
  std::list<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    threads.swap(m_threads);
  }
  for (auto& t : threads) t.join();
  ::close(m_listenFd);
  ::close(m_wakeFd);
}

void ClosingRelay::setClosing(RelayClosing closing) {
  std::lock_guard lock(m_mutex);
  m_closing = closing;
  // Shutting down makes reads in serve end; the close itself is left to serve, which owns the
  // descriptor.
  for (int fd : m_open) ::shutdown(fd, SHUT_RDWR);
}

std::string ClosingRelay::hostPort() const { return m_bind + ":" + std::to_string(m_port); }

void ClosingRelay::serve(int client) {
  {
    std::lock_guard lock(m_mutex);
    m_open.push_back(client);
  }
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = Address(m_upstreamHost, m_upstreamPort);
  int one = 1;
  ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Read once, so a connection keeps its mode even when setClosing comes later.
  const RelayClosing closing = m_closing;
  if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    Line fromClient(client, m_wakeFd), fromServer(server, m_wakeFd);
    std::string request, answer;
    for (int n = 1; fromClient.readMessage(request, false); ++n) {
      if (closing == RelayClosing::BeforeAnsweringSecond && n == 2) {
        ++m_unanswered;
        break;
      }
      if (!fromServer.write(request) || !fromServer.readMessage(answer, true) || !fromClient.write(answer)) break;
      if (closing == RelayClosing::AfterEachAnswer) break;
    }
  }
  ::close(server);
  {
    // The descriptor leaves m_open before it is closed. Otherwise its number could already belong
    // to a new socket when setClosing shuts down the listed ones.
    std::lock_guard lock(m_mutex);
    m_open.remove(client);
  }
  ::close(client);
}

}  // namespace jhc::test
