#pragma once
// The program runs on the first processor only, as it always has (the front
// ends call this once at start-up; the core never does).
namespace jhc {

// Binds every thread of the process to processor 0: those running now (the
// web engine's, Qt's, the renderer's) and, since a thread inherits the mask of
// the thread that starts it, every one started afterwards. True when each
// thread of the process was bound.
bool PinProcessToFirstProcessor();

}  // namespace jhc
