#pragma once

// The skin library image and the skin file, as the build embedded them.

#include <cstdint>
#include <span>

namespace jhc {

// The PE32+ image of our skin library; empty when the build had no cross compiler.
std::span<const std::uint8_t> EmbeddedSkinLibrary();

// Our skin file (layout in skin/skin_abi.h).
std::span<const std::uint8_t> EmbeddedSkinFile();

}  // namespace jhc
