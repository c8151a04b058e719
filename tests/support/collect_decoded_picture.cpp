#include "support/collect_decoded_picture.hpp"

#include <vips/vips.h>

namespace jhc::test {

DecodedPicture DecodePicture(std::string_view bytes) {
  DecodedPicture out;
  if (VIPS_INIT("test") != 0) return out;
  const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  if (!loader) return out;
  const char* nickname = vips_nickname_find(g_type_from_name(loader));
  out.loader = nickname ? nickname : loader;
  VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
  if (!image) return out;
  out.width = vips_image_get_width(image);
  out.height = vips_image_get_height(image);
  out.bands = vips_image_get_bands(image);
  out.srgb = vips_image_get_interpretation(image) == VIPS_INTERPRETATION_sRGB &&
             vips_image_get_format(image) == VIPS_FORMAT_UCHAR;
  for (const char* name : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME, VIPS_META_ICC_NAME})
    if (vips_image_get_typeof(image, name) != 0) out.metadata = true;
  double* values = nullptr;
  int n = 0;
  if (vips_getpoint(image, &values, &n, out.width - 1, out.height - 1, nullptr) == 0) {
    for (int b = 0; b < 3 && b < n; ++b) out.lastPixel[static_cast<std::size_t>(b)] = static_cast<int>(values[b]);
    g_free(values);
    out.ok = true;
  }
  g_object_unref(image);
  return out;
}

std::string EncodedPicture(std::string_view format) {
  if (VIPS_INIT("test") != 0) return {};
  const std::string pixels(4 * 4 * 4, '\x80');
  VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), 4, 4, 4, VIPS_FORMAT_UCHAR);
  if (!image) return {};
  void* buffer = nullptr;
  std::size_t length = 0;
  const int result = format == "webp" ? vips_webpsave_buffer(image, &buffer, &length, nullptr)
                                      : vips_tiffsave_buffer(image, &buffer, &length, nullptr);
  g_object_unref(image);
  std::string out;
  if (result == 0 && buffer) out.assign(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return out;
}

}  // namespace jhc::test
