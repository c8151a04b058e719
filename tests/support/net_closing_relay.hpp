#pragma once
// A plain HTTP relay on loopback in front of one listener of another server
// (the sample marketplace): each client connection gets a connection of its
// own to the server, requests and answers are passed on byte for byte, and
// the relay can close a client's kept-alive connection the way servers do:
// right after an answer, or after reading the connection's second request
// without passing it on or answering it.
#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace jhc::test {

enum class RelayClosing {
  Never,                  // keeps the line as long as the client does
  AfterEachAnswer,        // closes the client's line once an answer is through
  BeforeAnsweringSecond,  // reads a line's second request, then closes without a word
};

class ClosingRelay {
 public:
  ClosingRelay(std::string upstreamHost, int upstreamPort, RelayClosing closing, std::string bindAddress);
  ~ClosingRelay();
  ClosingRelay(const ClosingRelay&) = delete;
  ClosingRelay& operator=(const ClosingRelay&) = delete;

  std::string hostPort() const;
  // Applies to the connections accepted from now on; the lines open now are
  // closed (call it between runs, with nothing under way).
  void setClosing(RelayClosing closing);
  // Requests read and closed on without passing them on.
  std::size_t unanswered() const { return m_unanswered.load(); }
  // Client connections accepted so far.
  std::size_t connections() const { return m_connections.load(); }

 private:
  void serve(int client);
  std::string m_upstreamHost;
  int m_upstreamPort;
  std::atomic<RelayClosing> m_closing;
  std::string m_bind;
  int m_port = 0;
  int m_listenFd = -1;
  int m_wakeFd = -1;
  std::atomic<bool> m_stopping{false};
  std::atomic<std::size_t> m_unanswered{0};
  std::atomic<std::size_t> m_connections{0};
  std::thread m_acceptThread;
  std::mutex m_mutex;
  std::list<std::thread> m_threads;
  std::list<int> m_open;  // client lines being served
};

}  // namespace jhc::test
