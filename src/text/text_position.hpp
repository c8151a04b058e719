#pragma once
// How places in a text are counted, named in the signatures that take them.
#include <cstddef>

namespace jhc {

// A byte place counted from 1, as the system's own texts count (a Chinese
// character counts two); a failed search gives -1.
using OneBasedPosition = long;
// A byte place counted from 0, as C++ counts; a failed search gives npos.
using ZeroBasedOffset = std::size_t;
// The number of a match or capture group, counted from 1 as the system's
// pattern objects count them.
using OneBasedIndex = int;

}  // namespace jhc
