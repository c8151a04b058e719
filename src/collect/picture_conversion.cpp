#include "collect/picture_conversion.hpp"

#include <vips/vips.h>

#include <mutex>

namespace jhc {
namespace {

// The loader libvips reads BMP and the other old formats of the type table
// with (over ImageMagick).
constexpr const char* kMagickLoader = "VipsForeignLoadMagickBuffer";

// libvips once per process: loaders its maintainers mark untrusted (PDF,
// slide scanners, ImageMagick) refused, since every picture comes from the
// web, but for ImageMagick's, which alone reads BMP and which MagickMayRead()
// lets through only for the heads of the formats wanted from it; no operation
// cache (each picture is converted once); one thread a picture, the workers
// being the parallelism.
bool VipsReady() {
  static const bool ready = [] {
    if (VIPS_INIT("juhuocang") != 0) return false;
    vips_block_untrusted_set(TRUE);
    vips_operation_block_set(kMagickLoader, FALSE);
    vips_cache_set_max(0);
    vips_concurrency_set(1);
    return true;
  }();
  return ready;
}

// One reference to a libvips image, dropped with the holder.
class Image {
 public:
  Image() = default;
  explicit Image(VipsImage* image) : m_image(image) {}
  ~Image() {
    if (m_image) g_object_unref(m_image);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept : m_image(other.m_image) { other.m_image = nullptr; }
  Image& operator=(Image&& other) noexcept {
    std::swap(m_image, other.m_image);
    return *this;
  }
  VipsImage* get() const { return m_image; }
  VipsImage** out() { return &m_image; }
  explicit operator bool() const { return m_image != nullptr; }

 private:
  VipsImage* m_image = nullptr;
};

// Replaces image by the result of op(in, out) when it succeeds.
template <typename Op>
bool Step(Image& image, Op op) {
  Image next;
  if (op(image.get(), next.out()) != 0 || !next) return false;
  image = std::move(next);
  return true;
}

// The heads ImageMagick's loader may read: BMP, ICO and CUR, PCX. Anything
// else it would take (scripts, vector formats, archives) is no picture of an
// item page.
bool MagickMayRead(std::string_view bytes) {
  return bytes.starts_with("BM") || bytes.starts_with(std::string_view("\x00\x00\x01\x00", 4)) ||
         bytes.starts_with(std::string_view("\x00\x00\x02\x00", 4)) || bytes.starts_with("\x0A");
}

std::string ToJpeg(std::string_view bytes) {
  const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  if (!loader || (std::string_view(loader) == kMagickLoader && !MagickMayRead(bytes))) return {};
  Image image(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                         VIPS_FAIL_ON_ERROR, nullptr));
  if (!image) return {};
  const auto pixels = static_cast<std::size_t>(vips_image_get_width(image.get())) *
                      static_cast<std::size_t>(vips_image_get_height(image.get()));
  if (pixels == 0 || pixels > kMaxConvertedPixels) return {};
  // An embedded profile says what the numbers mean; without one (or when it
  // cannot be read) the interpretation does.
  if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) != 0 && !Step(image, [](VipsImage* in, VipsImage** out) {
        return vips_icc_transform(in, out, "srgb", "embedded", TRUE, "intent", VIPS_INTENT_PERCEPTUAL, nullptr);
      }))
    vips_error_clear();
  if (!Step(image, [](VipsImage* in, VipsImage** out) {
        return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
      }))
    return {};
  if (vips_image_hasalpha(image.get()) && !Step(image, [](VipsImage* in, VipsImage** out) {
        double white[] = {255.0, 255.0, 255.0};
        VipsArrayDouble* background = vips_array_double_new(white, 3);
        const int result = vips_flatten(in, out, "background", background, nullptr);
        vips_area_unref(VIPS_AREA(background));
        return result;
      }))
    return {};
  if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR &&
      !Step(image, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); }))
    return {};
  void* buffer = nullptr;
  std::size_t length = 0;
#if VIPS_MAJOR_VERSION > 8 || (VIPS_MAJOR_VERSION == 8 && VIPS_MINOR_VERSION >= 15)
  const int saved = vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", 90, "keep", VIPS_FOREIGN_KEEP_NONE,
                                         "optimize_coding", TRUE, nullptr);
#else
  const int saved =
      vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", 90, "strip", TRUE, "optimize_coding", TRUE, nullptr);
#endif
  if (saved != 0 || buffer == nullptr) {
    g_free(buffer);
    return {};
  }
  std::string jpeg(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return jpeg;
}

}  // namespace

bool IsPictureSpaceFormat(std::string_view bytes) {
  return bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("\x89PNG\r\n\x1A\n") || bytes.starts_with("GIF87a") ||
         bytes.starts_with("GIF89a");
}

StorablePicture PictureForPictureSpace(std::string_view bytes) {
  if (IsPictureSpaceFormat(bytes)) return {PictureConversion::Kept, std::string(bytes)};
  if (bytes.empty() || !VipsReady()) return {};
  std::string jpeg = ToJpeg(bytes);
  // The result tells what failed; libvips's shared message buffer is not read.
  vips_error_clear();
  if (jpeg.empty()) return {};
  return {PictureConversion::Converted, std::move(jpeg)};
}

}  // namespace jhc
