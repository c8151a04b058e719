#include "collect/pin_first_processor.hpp"

#include <sched.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace jhc {
namespace {

bool IsPinned(pid_t tid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(tid, sizeof set, &set) != 0) return false;
  return CPU_COUNT(&set) == 1 && CPU_ISSET(0, &set);
}

}  // namespace

bool PinProcessToFirstProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  // pid 0: the calling thread first, so the threads it starts from now on
  // inherit the mask.
  if (sched_setaffinity(0, sizeof set, &set) != 0) return false;
  // A thread not yet bound may start another while the list is read; passes
  // repeat until one finds every thread bound.
  for (int pass = 0; pass < 16; ++pass) {
    bool allPinned = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
      const pid_t tid = static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10));
      if (tid <= 0 || IsPinned(tid)) continue;
      allPinned = false;
      // A thread that ended in between is no longer there to bind.
      if (sched_setaffinity(tid, sizeof set, &set) != 0 && errno != ESRCH) return false;
    }
    if (error) return false;
    if (allPinned) return true;
  }
  return false;
}

}  // namespace jhc
