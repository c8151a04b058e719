#pragma once
// The vocabulary every search, replacement and pattern of the text layer
// shares: how letters compare, and how places in a text are counted.
#include <cstddef>

namespace jhc {

// Ignoring case folds ASCII letters that stand alone as characters, never a
// byte of a double-byte character.
enum class Case { Sensitive, Ignore };

// A byte place counted from 1, as the system's own texts count (a Chinese
// character counts two); a failed search gives -1.
using OneBasedPosition = long;
// A byte place counted from 0, as C++ counts; a failed search gives npos.
using ZeroBasedOffset = std::size_t;

}  // namespace jhc
