#pragma once
// Pictures as Taobao's picture space takes them: JPEG, PNG and GIF as they
// came, any other format libvips reads (WebP, TIFF, BMP, AVIF, ...) as a
// JPEG of quality 90 in sRGB, without metadata, transparency laid on white.
// The conversion runs on the thread that stores the picture (a worker of
// the run), never the window thread; any number of threads may convert at
// once.
#include <cstddef>
#include <string>
#include <string_view>

namespace jhc {

// The largest picture converted, in pixels: more is no picture of an item
// page but a decompression bomb.
inline constexpr std::size_t kMaxConvertedPixels = 50'000'000;

enum class PictureConversion {
  Kept,         // JPEG, PNG or GIF: the bytes as they came
  Converted,    // another format, now a JPEG
  Undecodable,  // no picture libvips reads (or over kMaxConvertedPixels): a failed picture
};

struct StorablePicture {
  PictureConversion conversion = PictureConversion::Undecodable;
  std::string bytes;  // what to store; empty when undecodable
};

// Whether the bytes start as a JPEG, a PNG or a GIF does.
bool IsPictureSpaceFormat(std::string_view bytes);

StorablePicture PictureForPictureSpace(std::string_view bytes);

}  // namespace jhc
