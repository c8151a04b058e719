/*
 * Hands SIGINT from the handler to a watcher thread through a pipe. The pipe and the previous
 * action are globals, so only one CliInterrupt may live at a time.
 */
#include "cli/cli_interrupt.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace jhc {
namespace {

int gPipe[2] = {-1, -1};
struct sigaction gPrevious {};

void OnSigint(int) {
  // write may change errno under the interrupted code, so it is saved and put back.
  const int saved = errno;
  const char byte = 'i';
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  signal(SIGINT, SIG_DFL);
  errno = saved;
}

}  // namespace

CliInterrupt::CliInterrupt(std::function<void()> onInterrupt) : m_onInterrupt(std::move(onInterrupt)) {
  // Without a pipe neither the watcher nor the handler is installed, and the destructor sees -1
  // and does nothing.
  if (pipe2(gPipe, O_CLOEXEC) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  m_watcher = std::jthread([this] {
    char byte = 0;
    for (;;) {
      const ssize_t n = read(gPipe[0], &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == 'q') return;
      m_onInterrupt();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSigint;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &gPrevious);
}

CliInterrupt::~CliInterrupt() {
  if (gPipe[1] < 0) return;
  // The old action returns first, so no later Ctrl-C writes to the pipe; the watcher is joined
  // before its ends are closed.
  sigaction(SIGINT, &gPrevious, nullptr);
  const char quit = 'q';
  [[maybe_unused]] ssize_t n = write(gPipe[1], &quit, 1);
  if (m_watcher.joinable()) m_watcher.join();
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

}  // namespace jhc
