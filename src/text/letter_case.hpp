#pragma once
// How every search, replacement and pattern of the text layer compares
// letters. Ignoring case folds ASCII letters that stand alone as characters,
// never a byte of a double-byte character.

namespace jhc {

enum class Case { Sensitive, Ignore };

}  // namespace jhc
