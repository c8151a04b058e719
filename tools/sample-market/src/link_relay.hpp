#pragma once
// A relay that makes loopback behave like a link with a round-trip time:
// it listens on the public addresses and passes every connection's bytes on
// to the real listener behind it, each chunk half a round trip late in each
// direction, and a new connection's first bytes one more round trip late
// (the TCP handshake a real link charges before the first byte can go).
// One thread serves every listener and connection through epoll.
#include <sys/epoll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace market {

class LinkRelay {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LinkRelay(std::chrono::milliseconds roundTrip);
  ~LinkRelay();
  LinkRelay(const LinkRelay&) = delete;
  LinkRelay& operator=(const LinkRelay&) = delete;

  // Listens on address:port (0 picks a free port) and relays every
  // connection to address:targetPort. Returns the bound port, or -1.
  int listen(const std::string& address, int port, int targetPort);
  // Closes every listening socket opened so far (a failed attempt to bind
  // one port on every address).
  void closeListeners();
  // Serves until stop() is called.
  void run();
  void stop();

 private:
  struct Chunk {
    Clock::time_point due;
    std::string bytes;  // empty: the end of the stream
    std::size_t offset = 0;
  };
  struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> pending;
    std::size_t pendingBytes = 0;
    bool readEnded = false;   // the end is queued
    bool writeEnded = false;  // the end has been passed on
  };
  struct Connection {
    Clock::time_point accepted;
    Direction up;    // client to server
    Direction down;  // server to client
    bool wantWrite[2] = {false, false};
    std::uint32_t interest[2] = {EPOLLIN, EPOLLIN};  // client, server socket
  };
  struct Listener {
    int fd = -1;
    std::string address;
    int targetPort = 0;
  };

  void accept(const Listener& listener);
  void readInto(Connection& connection, Direction& direction, bool up);
  // Writes what is due; false when the connection broke.
  bool flush(Connection& connection, Direction& direction, Clock::time_point now);
  void updateInterest(Connection& connection);
  void close(int clientFd);
  bool finished(const Connection& connection) const;

  std::chrono::nanoseconds m_roundTrip;
  int m_epoll = -1;
  int m_wake = -1;
  std::vector<Listener> m_listeners;
  std::map<int, std::unique_ptr<Connection>> m_connections;  // by client socket
  std::map<int, int> m_owner;                                // either socket -> client socket
};

}  // namespace market
