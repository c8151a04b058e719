#include "pictures.hpp"

#include <vips/vips.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "text/md5_hex.hpp"

namespace market {
namespace {

std::string Seeded(const std::string& seed, std::size_t size) {
  std::string bytes;
  std::string digest = seed;
  while (bytes.size() < size) {
    digest = jhc::Md5Hex(digest);
    for (std::size_t i = 0; i + 1 < digest.size() && bytes.size() < size; i += 2)
      bytes += static_cast<char>(std::stoi(digest.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}
void Put16Be(std::string& out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xff);
  out += static_cast<char>(v & 0xff);
}
void Put32Be(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t Adler32(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (const unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string out;
  Put32Be(out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  Put32Be(out, Crc32(type + data));
  return out;
}

// A real 1x1 picture in the colour the seed gives.
std::string Png(const std::string& rgb) {
  std::string header;
  Put32Be(header, 1);
  Put32Be(header, 1);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  const std::string raw = std::string(1, '\0') + rgb;
  std::string zlib("\x78\x01", 2);
  zlib += std::string("\x01", 1);
  Put16(zlib, static_cast<unsigned>(raw.size()));
  Put16(zlib, static_cast<unsigned>(~raw.size() & 0xffff));
  zlib += raw;
  Put32Be(zlib, Adler32(raw));
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

std::string Gif(const std::string& version, const std::string& rgb) {
  std::string out = "GIF" + version;
  Put16(out, 1);
  Put16(out, 1);
  out += std::string("\x80\x00\x00", 3) + rgb + std::string("\xff\xff\xff", 3);
  out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
  return out;
}

std::string Bmp(const std::string& rgb) {
  std::string out = "BM";
  Put32(out, 58);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, 1);
  Put32(out, 1);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, 4);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  out += std::string(1, rgb[2]) + rgb[1] + rgb[0] + '\0';
  return out;
}

// A 1x1 RGB TIFF, uncompressed, in either byte order: eleven directory
// entries, the three bits-per-sample values and the pixel after them.
std::string Tiff(bool bigEndian, const std::string& rgb) {
  std::string out = bigEndian ? std::string("MM\x00\x2a", 4) : std::string("II\x2a\x00", 4);
  const auto put16 = [&](unsigned v) { bigEndian ? Put16Be(out, v) : Put16(out, v); };
  const auto put32 = [&](std::uint32_t v) { bigEndian ? Put32Be(out, v) : Put32(out, v); };
  constexpr unsigned kEntries = 11;
  const std::uint32_t bitsAt = 8 + 2 + kEntries * 12 + 4;
  const std::uint32_t pixelAt = bitsAt + 6;
  put32(8);
  put16(kEntries);
  // tag, type (3 short, 4 long), count, value; a short value is left-justified.
  const auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    put16(tag);
    put16(type);
    put32(count);
    if (type == 3 && count == 1) {
      put16(value);
      put16(0);
    } else {
      put32(value);
    }
  };
  entry(256, 3, 1, 1);        // ImageWidth
  entry(257, 3, 1, 1);        // ImageLength
  entry(258, 3, 3, bitsAt);   // BitsPerSample 8, 8, 8
  entry(259, 3, 1, 1);        // Compression: none
  entry(262, 3, 1, 2);        // PhotometricInterpretation: RGB
  entry(273, 4, 1, pixelAt);  // StripOffsets
  entry(277, 3, 1, 3);        // SamplesPerPixel
  entry(278, 3, 1, 1);        // RowsPerStrip
  entry(279, 4, 1, 3);        // StripByteCounts
  entry(284, 3, 1, 1);        // PlanarConfiguration: chunky
  entry(339, 3, 1, 1);        // SampleFormat: unsigned
  put32(0);
  put16(8);
  put16(8);
  put16(8);
  return out + rgb;
}

// libvips writes the formats whose encoders are no few lines: JPEG and WebP.
void VipsReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("sample-market") == 0) vips_cache_set_max(0);
  });
}

// A 32x32 picture in the colour of rgb; with alpha, its bottom-right
// quarter transparent (a quarter of its own, so that a JPEG made of it
// keeps that corner's colour apart).
std::string VipsEncoded(const std::string& kind, const std::string& rgb) {
  VipsReady();
  constexpr int kSide = 32;
  const bool alpha = kind == "webp";
  const int bands = alpha ? 4 : 3;
  std::string pixels;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      pixels += rgb;
      if (alpha) pixels += static_cast<char>(x >= kSide / 2 && y >= kSide / 2 ? 0 : 255);
    }
  VipsImage* image =
      vips_image_new_from_memory_copy(pixels.data(), pixels.size(), kSide, kSide, bands, VIPS_FORMAT_UCHAR);
  if (!image) return {};
  void* buffer = nullptr;
  std::size_t length = 0;
  const int result = kind == "webp" ? vips_webpsave_buffer(image, &buffer, &length, "lossless", TRUE, nullptr)
                                    : vips_jpegsave_buffer(image, &buffer, &length, "Q", 90, nullptr);
  g_object_unref(image);
  std::string out;
  if (result == 0 && buffer) out.assign(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return out;
}

}  // namespace

const std::string& PlaceholderPicture() {
  static const std::string bytes(
      "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x91\x00\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff\x00\x00\x00\x21\xf9"
      "\x04\x01\x00\x00\x02\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x54\x01\x00\x3b",
      49);
  return bytes;
}

std::string PictureBytes(const std::string& kind, const std::string& seed) {
  const std::string rgb = Seeded(seed, 3);
  if (kind == "jpeg" || kind == "webp") return VipsEncoded(kind, rgb);
  if (kind == "png") return Png(rgb);
  if (kind == "gif87") return Gif("87a", rgb);
  if (kind == "gif89") return Gif("89a", rgb);
  if (kind == "bmp") return Bmp(rgb);
  if (kind == "tiff-ii") return Tiff(false, rgb);
  if (kind == "tiff-mm") return Tiff(true, rgb);
  if (kind == "unknown") return std::string("\x12\x34\x56\x78\x9a", 5) + Seeded(seed + "/body", 64);
  if (kind == "placeholder") return PlaceholderPicture();
  return {};
}

std::string PictureContentType(const std::string& kind) {
  static const std::map<std::string, std::string> types = {
      {"jpeg", "image/jpeg"},    {"png", "image/png"},   {"gif87", "image/gif"},
      {"gif89", "image/gif"},    {"bmp", "image/bmp"},   {"tiff-ii", "image/tiff"},
      {"tiff-mm", "image/tiff"}, {"webp", "image/webp"}, {"placeholder", "image/gif"}};
  const auto it = types.find(kind);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace market
