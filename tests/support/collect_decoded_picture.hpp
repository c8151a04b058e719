#pragma once
// A stored picture read back with libvips, for tests of the conversion: what
// it is and the colour of one pixel; and pictures of other formats to store.
#include <array>
#include <string>
#include <string_view>

namespace jhc::test {

struct DecodedPicture {
  bool ok = false;
  std::string loader;  // libvips's loader, e.g. "jpegload_buffer"
  int width = 0;
  int height = 0;
  int bands = 0;
  bool srgb = false;               // the sRGB interpretation, 8 bits a band
  bool metadata = false;           // any EXIF, XMP, IPTC or ICC block
  std::array<int, 3> lastPixel{};  // bottom-right, RGB
};

DecodedPicture DecodePicture(std::string_view bytes);

// A real 4x4 picture of a format the picture space does not take, made by
// libvips: "webp" (with alpha) or "tiff".
std::string EncodedPicture(std::string_view format);

}  // namespace jhc::test
