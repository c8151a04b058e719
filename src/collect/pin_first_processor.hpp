#pragma once
// The program runs on the first processor only, as it always has (the front
// ends call this once at start-up; the core never does).
namespace jhc {

// True when the process is now bound to processor 0.
bool PinProcessToFirstProcessor();

}  // namespace jhc
