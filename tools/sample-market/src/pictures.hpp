#pragma once
// The pictures of the sample marketplace: real, small, decodable pictures of
// every kind it offers, each address with bytes of its own.
#include <string>

namespace market {

// Picture bytes for a picture kind: jpeg, png, gif87, gif89, bmp, tiff-ii
// (little-endian TIFF), tiff-mm (big-endian), webp (with a transparent
// quarter), unknown (starts 12 34 56 78 9A and decodes as nothing),
// placeholder. The seed gives each address a colour of its own. Empty for
// an unknown kind.
std::string PictureBytes(const std::string& kind, const std::string& seed);
std::string PictureContentType(const std::string& kind);
// The 49-byte placeholder picture the marketplace sends for a missing picture.
const std::string& PlaceholderPicture();

}  // namespace market
