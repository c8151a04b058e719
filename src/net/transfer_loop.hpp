#pragma once
// The one event loop of the process that runs every HTTP transfer: one
// thread driving one libcurl multi handle. A caller sets up an easy handle,
// hands it over with start() and waits on its own transfer's signal; abort()
// ends a transfer from any thread within a turn of the loop. Kept-alive
// connections, TLS sessions and name look-ups are pooled in one share per
// set of trusted authorities, so a new set starts a new pool.
#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace jhc {

// One transfer as the loop sees it. The loop owns the easy handle from
// start() until finished(), and cleans it up; the callbacks of the handle and
// finished() run on the loop thread.
class LoopTransfer {
 public:
  LoopTransfer(const LoopTransfer&) = delete;
  LoopTransfer& operator=(const LoopTransfer&) = delete;
  virtual ~LoopTransfer();

  CURL* easy() const { return m_easy; }

  // Whether the transfer takes and gives back pooled connections; false
  // gives it a new connection of its own and closes it afterwards.
  bool pooled = true;
  // The pool a pooled transfer belongs to: that of the extra authorities
  // file its secure handshakes trust (NetConfig::caFile). Only the pool of
  // the latest file is taken; earlier ones close when their transfers end.
  std::string poolKey;

  // The transfer has ended with this code and left the multi handle; its
  // easy handle is still there to be asked and is cleaned up afterwards.
  virtual void finished(CURLcode code) = 0;
  // Asked on the loop thread after each turn: the time by which the transfer
  // must have made progress, or time_point::max() for no such limit.
  virtual std::chrono::steady_clock::time_point idleDeadline() const;
  // Called on the loop thread at the end of each turn, outside the handle's
  // callbacks: a transfer that paused itself may go on here.
  virtual void turnEnded();

 protected:
  LoopTransfer();

 private:
  friend class TransferLoop;
  CURL* m_easy = nullptr;
  bool m_running = false;  // loop thread only
};

class TransferLoop {
 public:
  static TransferLoop& Process();

  // Runs the transfer; false (and nothing runs) when the process is ending.
  bool start(const std::shared_ptr<LoopTransfer>& transfer);
  // Ends the transfer with CURLE_ABORTED_BY_CALLBACK unless it has ended.
  void abort(const std::shared_ptr<LoopTransfer>& transfer);
  // Transfers started and not yet finished.
  std::size_t activeCount() const;

  ~TransferLoop();
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;

 private:
  TransferLoop();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace jhc
