#include "collect/pin_first_processor.hpp"

#include <sched.h>

namespace jhc {

bool PinProcessToFirstProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  // pid 0: the calling thread; threads started afterwards inherit the mask.
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace jhc
