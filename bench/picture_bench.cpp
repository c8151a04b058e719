// Cost of making one picture one the picture space takes: a product photo
// of 800x800 pixels (a gradient with noise, so the encoders have work) in
// each format that is converted, and a JPEG, which is kept as it came.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdint>
#include <string>

#include "collect/picture_conversion.hpp"

namespace {

using namespace jhc;

enum Format { kWebp, kTiff, kPngKept, kJpegKept };

std::string Photo(Format format) {
  if (VIPS_INIT("bench") != 0) return {};
  constexpr int kSide = 800;
  std::string pixels(static_cast<std::size_t>(kSide) * kSide * 4, '\0');
  std::uint32_t noise = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
      pixels[at] = static_cast<char>(x * 255 / kSide);
      pixels[at + 1] = static_cast<char>(y * 255 / kSide);
      pixels[at + 2] = static_cast<char>((noise >> 24) & 0x3f);
      pixels[at + 3] = static_cast<char>(x < kSide / 8 ? 0 : 255);  // a transparent band
    }
  VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), kSide, kSide, 4, VIPS_FORMAT_UCHAR);
  void* buffer = nullptr;
  std::size_t length = 0;
  int result = -1;
  if (format == kWebp) result = vips_webpsave_buffer(image, &buffer, &length, "Q", 85, nullptr);
  if (format == kTiff) result = vips_tiffsave_buffer(image, &buffer, &length, nullptr);
  if (format == kPngKept) result = vips_pngsave_buffer(image, &buffer, &length, nullptr);
  if (format == kJpegKept) {
    VipsImage* rgb = nullptr;
    vips_flatten(image, &rgb, nullptr);
    result = vips_jpegsave_buffer(rgb, &buffer, &length, "Q", 90, nullptr);
    g_object_unref(rgb);
  }
  g_object_unref(image);
  std::string out;
  if (result == 0) out.assign(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return out;
}

void BM_PictureForPictureSpace(benchmark::State& state) {
  const std::string photo = Photo(static_cast<Format>(state.range(0)));
  if (photo.empty()) {
    state.SkipWithError("no picture to convert");
    return;
  }
  std::size_t out = 0;
  for (auto _ : state) {
    const StorablePicture stored = PictureForPictureSpace(photo);
    out = stored.bytes.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["in_kB"] = static_cast<double>(photo.size()) / 1024;
  state.counters["out_kB"] = static_cast<double>(out) / 1024;
}
BENCHMARK(BM_PictureForPictureSpace)
    ->ArgName("webp0_tiff1_pngkept2_jpegkept3")
    ->DenseRange(kWebp, kJpegKept)
    ->Unit(benchmark::kMillisecond);

}  // namespace
