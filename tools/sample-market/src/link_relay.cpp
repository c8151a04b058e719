#include "link_relay.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace market {
namespace {

// A source whose bytes wait this long unread stops being read until they go.
constexpr std::size_t kMaxPending = 4u << 20;
constexpr std::size_t kReadSize = 64u << 10;

sockaddr_in Address(const std::string& address, int port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &in.sin_addr) != 1)
    throw std::runtime_error("not an IPv4 address: " + address);
  return in;
}

void NoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

LinkRelay::LinkRelay(std::chrono::milliseconds roundTrip)
    : m_roundTrip(roundTrip), m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (m_epoll < 0 || m_wake < 0) throw std::runtime_error("the link relay cannot be set up");
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = m_wake;
  epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
}

LinkRelay::~LinkRelay() {
  closeListeners();
  while (!m_connections.empty()) close(m_connections.begin()->first);
  ::close(m_wake);
  ::close(m_epoll);
}

int LinkRelay::listen(const std::string& address, int port, int targetPort) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in in = Address(address, port);
  socklen_t length = sizeof in;
  if (bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(fd, 512) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) != 0) {
    ::close(fd);
    return -1;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
  m_listeners.push_back({fd, address, targetPort});
  return ntohs(in.sin_port);
}

void LinkRelay::closeListeners() {
  for (const Listener& listener : m_listeners) ::close(listener.fd);
  m_listeners.clear();
}

void LinkRelay::stop() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(m_wake, &one, sizeof one);
}

void LinkRelay::accept(const Listener& listener) {
  for (;;) {
    const int client = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    // The real listener is on loopback, so a blocking connect ends at once.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = Address(listener.address, listener.targetPort);
    if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
      if (server >= 0) ::close(server);
      ::close(client);
      continue;
    }
    fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
    NoDelay(client);
    NoDelay(server);
    auto connection = std::make_unique<Connection>();
    connection->accepted = Clock::now();
    connection->up.from = client;
    connection->up.to = server;
    connection->down.from = server;
    connection->down.to = client;
    for (const int fd : {client, server}) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
      m_owner[fd] = client;
    }
    m_connections[client] = std::move(connection);
  }
}

void LinkRelay::readInto(Connection& connection, Direction& direction, bool up) {
  while (!direction.readEnded && direction.pendingBytes < kMaxPending) {
    std::string bytes(kReadSize, '\0');
    const ssize_t got = read(direction.from, bytes.data(), bytes.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    const Clock::time_point now = Clock::now();
    // Bytes from the client cannot leave before the handshake's round trip
    // is over; then each chunk travels half a round trip.
    const Clock::time_point sent = up ? std::max(now, connection.accepted + m_roundTrip) : now;
    Chunk chunk{sent + m_roundTrip / 2, {}, 0};
    if (got > 0) {
      bytes.resize(static_cast<std::size_t>(got));
      chunk.bytes = std::move(bytes);
      direction.pendingBytes += chunk.bytes.size();
    } else {
      // The end of the stream (or a reset) is passed on in its turn.
      direction.readEnded = true;
    }
    direction.pending.push_back(std::move(chunk));
  }
}

bool LinkRelay::flush(Connection& connection, Direction& direction, Clock::time_point now) {
  const int side = &direction == &connection.up ? 0 : 1;
  connection.wantWrite[side] = false;
  while (!direction.pending.empty() && direction.pending.front().due <= now) {
    Chunk& chunk = direction.pending.front();
    if (chunk.bytes.empty()) {
      shutdown(direction.to, SHUT_WR);
      direction.writeEnded = true;
      direction.pending.pop_front();
      continue;
    }
    const ssize_t put =
        send(direction.to, chunk.bytes.data() + chunk.offset, chunk.bytes.size() - chunk.offset, MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        connection.wantWrite[side] = true;
        return true;
      }
      return false;
    }
    chunk.offset += static_cast<std::size_t>(put);
    if (chunk.offset == chunk.bytes.size()) {
      direction.pendingBytes -= chunk.bytes.size();
      direction.pending.pop_front();
    }
  }
  return true;
}

void LinkRelay::updateInterest(Connection& connection) {
  // The client socket is read for the way up and written for the way down;
  // the server socket the other way round.
  const auto interest = [](const Direction& reading, bool writing) {
    std::uint32_t events = 0;
    if (!reading.readEnded && reading.pendingBytes < kMaxPending) events |= EPOLLIN;
    if (writing) events |= EPOLLOUT;
    return events;
  };
  const std::uint32_t wanted[2] = {interest(connection.up, connection.wantWrite[1]),
                                   interest(connection.down, connection.wantWrite[0])};
  const int fds[2] = {connection.up.from, connection.down.from};
  for (int i = 0; i < 2; ++i) {
    if (wanted[i] == connection.interest[i]) continue;
    epoll_event event{};
    event.events = wanted[i];
    event.data.fd = fds[i];
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, fds[i], &event);
    connection.interest[i] = wanted[i];
  }
}

bool LinkRelay::finished(const Connection& connection) const {
  return connection.up.writeEnded && connection.down.writeEnded;
}

void LinkRelay::close(int clientFd) {
  const auto found = m_connections.find(clientFd);
  if (found == m_connections.end()) return;
  for (const int fd : {found->second->up.from, found->second->down.from}) {
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_owner.erase(fd);
    ::close(fd);
  }
  m_connections.erase(found);
}

void LinkRelay::run() {
  std::vector<epoll_event> events(256);
  for (;;) {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [fd, connection] : m_connections)
      for (const Direction* direction : {&connection->up, &connection->down})
        if (!direction->pending.empty()) next = std::min(next, direction->pending.front().due);
    timespec timeout{};
    timespec* wait = nullptr;
    if (next != Clock::time_point::max()) {
      const auto left = std::max(std::chrono::nanoseconds(0), next - Clock::now());
      timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
      timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
      wait = &timeout;
    }
    const int ready = epoll_pwait2(m_epoll, events.data(), static_cast<int>(events.size()), wait, nullptr);
    if (ready < 0 && errno != EINTR) throw std::runtime_error("the link relay cannot wait");
    for (int i = 0; i < std::max(ready, 0); ++i) {
      const int fd = events[static_cast<std::size_t>(i)].data.fd;
      if (fd == m_wake) return;
      const auto listener =
          std::find_if(m_listeners.begin(), m_listeners.end(), [fd](const Listener& l) { return l.fd == fd; });
      if (listener != m_listeners.end()) {
        accept(*listener);
        continue;
      }
      const auto owner = m_owner.find(fd);
      if (owner == m_owner.end()) continue;
      Connection& connection = *m_connections.at(owner->second);
      if (fd == connection.up.from) readInto(connection, connection.up, true);
      if (fd == connection.down.from) readInto(connection, connection.down, false);
    }
    const Clock::time_point now = Clock::now();
    std::vector<int> broken;
    for (auto& [fd, connection] : m_connections) {
      if (!flush(*connection, connection->up, now) || !flush(*connection, connection->down, now) ||
          finished(*connection)) {
        broken.push_back(fd);
        continue;
      }
      updateInterest(*connection);
    }
    for (const int fd : broken) close(fd);
  }
}

}  // namespace market
