#include "collect/pin_first_processor.hpp"

#include <sched.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace jhc {
namespace {

bool IsPinned(pid_t tid, int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(tid, sizeof set, &set) != 0) return false;
  return CPU_COUNT(&set) == 1 && CPU_ISSET(processor, &set);
}

}  // namespace

std::optional<int> FirstAllowedProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &set)) return processor;
  return std::nullopt;
}

std::optional<int> PinProcessToFirstProcessor() {
  const std::optional<int> processor = FirstAllowedProcessor();
  if (!processor) return std::nullopt;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(*processor, &set);
  // pid 0: the calling thread first, so the threads it starts from now on
  // inherit the mask.
  if (sched_setaffinity(0, sizeof set, &set) != 0) return std::nullopt;
  // A thread not yet bound may start another while the list is read; passes
  // repeat until one finds every thread bound.
  for (int pass = 0; pass < 16; ++pass) {
    bool allPinned = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
      const pid_t tid = static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10));
      if (tid <= 0 || IsPinned(tid, *processor)) continue;
      allPinned = false;
      // A thread that ended in between is no longer there to bind.
      if (sched_setaffinity(tid, sizeof set, &set) != 0 && errno != ESRCH) return std::nullopt;
    }
    if (error) return std::nullopt;
    if (allPinned) return processor;
  }
  return std::nullopt;
}

}  // namespace jhc
