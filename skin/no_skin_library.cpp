// Built without the cross compiler: there is no skin library to map, and the
// program keeps the system look.
#include "skin/skin_data.hpp"

namespace jhc {

std::span<const std::uint8_t> EmbeddedSkinLibrary() { return {}; }

}  // namespace jhc
