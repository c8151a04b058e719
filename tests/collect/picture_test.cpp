#include <gtest/gtest.h>

#include <set>

#include "collect/picture_namer.hpp"
#include "collect/picture_type.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/md5_hex.hpp"

namespace jhc {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(PictureType, TableOfBeginnings) {
  struct Case {
    std::string bytes;
    const char* type;
  };
  const Case cases[] = {
      {Bytes({0xFF, 0xD8, 0xFF, 0xE0}), "jpg"},
      {Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A}), "png"},
      {"GIF89a....", "gif"},
      {"GIF87a....", "gif"},
      {"BM......", "bmp"},
      {std::string("MM\x00*", 4), "tiff"},
      {std::string("II*\x00", 4), "tiff"},
      {"FORM....", "iff"},
      {std::string("RIFF\x10\x00\x00\x00WEBP", 12), "ani"},
      // The table is keyed by the head text, where a byte below 16
      // has one digit: a real icon header and the one tga beginning that
      // such a text can show.
      {Bytes({0, 0, 1, 0, 0, 0}), "tga"},
      {Bytes({0, 0, 1, 0, 1, 0, 0x20, 0x20}), "ico"},
      {Bytes({0x12, 0x34, 0x56, 0x78, 0x9A}), "123456789A.JPG"},
      {"", ".JPG"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureType(c.bytes), c.type) << PictureHeadHex(c.bytes);
}

TEST(PictureType, HeadTextWritesSmallBytesWithOneDigit) {
  EXPECT_EQ(PictureHeadHex(Bytes({0x0A, 0x05, 0x00, 0xAB})), "A500AB");
  EXPECT_EQ(PictureHeadHex(std::string(20, 'A')), "41414141414141414141");
}

TEST(PictureDownload, FailureModes) {
  EXPECT_TRUE(IsFailedPictureDownload(""));
  EXPECT_TRUE(IsFailedPictureDownload(PlaceholderPicture()));
  EXPECT_EQ(PlaceholderPicture().size(), 49u);
  EXPECT_TRUE(IsFailedPictureDownload("<html>404 Not Found</html>"));
  // "404" after the first zero byte is picture data, not an error page.
  EXPECT_FALSE(IsFailedPictureDownload(Bytes({0xFF, 0xD8, 0x00}) + "404"));
  EXPECT_FALSE(IsFailedPictureDownload("GIF89a real picture"));
}

TEST(PictureNamer, NameIsMd5OfMillisecondsTitleAndId) {
  FixedClock clock({2015, 8, 13, 9, 5, 7, 250});
  PictureNamer namer("连衣裙", "520000001", clock);
  const std::string name = namer.next();
  EXPECT_EQ(namer.lastMillisecondText(), "1439427907250");
  EXPECT_EQ(name, Md5Hex("1439427907250连衣裙520000001"));
}

TEST(PictureNamer, SameMillisecondStillGivesDistinctNames) {
  FixedClock clock({2015, 8, 13, 9, 5, 7, 250});
  PictureNamer namer("t", "1", clock);
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) names.insert(namer.next());
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(namer.lastMillisecondText(), "1439427907254");
  // Once the clock has moved past, its own reading is used again.
  clock.set({2015, 8, 13, 9, 5, 8, 0});
  namer.next();
  EXPECT_EQ(namer.lastMillisecondText(), "1439427908000");
}

}  // namespace
}  // namespace jhc
