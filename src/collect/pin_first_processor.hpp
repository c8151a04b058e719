#pragma once
// The program runs on the first processor only, as it always has: the first
// one the process is allowed, so a mask the seller set (taskset) or a
// container's cpuset is respected. The front ends call this first thing in
// main(), before any thread of theirs starts, and once more at the end of
// start-up; the core never does.
#include <optional>

namespace jhc {

// The lowest-numbered processor the calling thread may run on.
std::optional<int> FirstAllowedProcessor();

// Binds every thread of the process to FirstAllowedProcessor(): the calling
// thread first, so that every thread started afterwards inherits the mask,
// then those running already (started by libraries before main, or by the
// web engine and Qt). The processor bound to, or nothing when some thread
// could not be bound.
std::optional<int> PinProcessToFirstProcessor();

}  // namespace jhc
