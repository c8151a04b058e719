#pragma once
// Ctrl-C during a run: the signal handler only writes a byte to a pipe; a
// thread of ours reads it and calls back, so the stop is asked outside the
// signal context. After the first Ctrl-C the default action is back, so a
// second one ends the program at once.
#include <functional>
#include <thread>

namespace jhc {

class CliInterrupt {
 public:
  // onInterrupt runs on the watcher thread, once per Ctrl-C that arrives
  // while this object lives.
  explicit CliInterrupt(std::function<void()> onInterrupt);
  ~CliInterrupt();
  CliInterrupt(const CliInterrupt&) = delete;
  CliInterrupt& operator=(const CliInterrupt&) = delete;

 private:
  std::function<void()> m_onInterrupt;
  std::jthread m_watcher;  // reads the signal pipe; ends at the quit byte
};

}  // namespace jhc
