#pragma once
// Text for a terminal of a given width: UTF-8 wrapped at spaces, and
// between Chinese characters (two columns each), so that no line is longer
// than the width unless one word alone is.
#include <cstddef>
#include <string>
#include <string_view>

namespace jhc {

// The columns a terminal gives the UTF-8 text (wide characters two).
std::size_t DisplayWidth(std::string_view utf8);

// utf8 wrapped into lines of at most width columns, each ending in "\n".
// The first line starts at column firstColumn (the caller has written that
// much already), every following one with indent spaces. A "\n" in utf8
// starts a new line at the indent.
std::string WrapText(std::string_view utf8, std::size_t width, std::size_t indent, std::size_t firstColumn = 0);

}  // namespace jhc
