/*
 * Tells a picture's type from its first bytes and recognises answers that count as failed
 * downloads. PictureType() looks up the digits PictureHeadHex() makes, so a change to that digit
 * form changes which table keys can match. The check for failed downloads works on the raw bytes
 * and does not use the type.
 */
#include "collect/picture_type.hpp"

#include <array>
#include <utility>

#include "text/gbk.hpp"

namespace jhc {

std::string PictureHeadHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < 10; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) {
      out += "00";
    } else if (b < 16) {
      // A single digit makes the text vary in length: 0x47 0x0D 0x0A becomes "47DA", not "470D0A".
      out += kDigits[b];
    } else {
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
    }
  }
  return out;
}

std::string PictureType(std::string_view bytes) {
  static const std::array<std::pair<std::string_view, std::string_view>, 15> kTable = {{
      {"FFD8", "jpg"},
      {"0000020000", "tga"},
      {"0000100000", "tga"},
      {"474946383961", "gif"},
      {"474946383761", "gif"},
      {"89504E47", "png"},
      {"424D", "bmp"},
      {"0A", "pcx"},
      {"4D4D", "tiff"},
      {"4949", "tiff"},
      {"0000010001002020", "ico"},
      {"00001001002020", "ico"},
      {"0000020001002020", "cur"},
      {"464F524D", "iff"},
      {"52494646", "ani"},
  }};
  const std::string head = PictureHeadHex(bytes);
  for (const auto& [begin, type] : kTable)
    if (head.starts_with(begin)) return std::string(type);
  // A short head is used whole: the bytes 0x12 0x34 0x05 give "12345.JPG", and empty input gives
  // just ".JPG".
  return head.substr(0, 10) + ".JPG";
}

std::string_view PlaceholderPicture() {
  static constexpr unsigned char kBytes[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x91, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
      0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00, 0x2c,
      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x54, 0x01, 0x00, 0x3b};
  static_assert(sizeof(kBytes) == 49);
  // The length is passed along because the data holds zero bytes, at which a view built from the
  // pointer alone would end.
  return {reinterpret_cast<const char*>(kBytes), sizeof(kBytes)};
}

bool IsFailedPictureDownload(std::string_view bytes) {
  if (bytes.empty() || bytes == PlaceholderPicture()) return true;
  // Searching only up to the first zero keeps a chance "404" deep in binary picture data from
  // counting as an error page.
  return UpToFirstZero(bytes).find("404") != std::string_view::npos;
}

}  // namespace jhc
