// Pictures of every kind the picture-type table knows, the failures the
// description pass must recognise, and the fault knobs.
#include <gtest/gtest.h>

#include <string>

#include "collect/picture_conversion.hpp"
#include "collect/picture_type.hpp"
#include "market_fetch.hpp"
#include "support/collect_decoded_picture.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc::test {
namespace {

class MarketPictures : public test::MarketSuite {
 protected:
  static void SetUpTestSuite() { s_market = new SampleMarket({"--stall-seconds", "0"}); }
};
TEST_F(MarketPictures, EveryKindIsTypedByItsFirstBytes) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/taobao/pic/jpeg/a.jpg", "jpg"},
      {"/taobao/pic/png/a.png", "png"},
      {"/taobao/pic/gif87/a.gif", "gif"},
      {"/taobao/pic/gif89/a.gif", "gif"},
      {"/taobao/pic/bmp/a.bmp", "bmp"},
      {"/taobao/pic/tiff-ii/a.tif", "tiff"},
      {"/taobao/pic/tiff-mm/a.tif", "tiff"},
      {"/taobao/pic/webp/a.webp", "ani"},
      {"/taobao/pic/unknown/a.jpg", nullptr},  // typed by its own first bytes
      {"/pic/jpeg/elsewhere.jpg_60x60q90.jpg", "jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const MarketAnswer answer = MarketGet(s_market->marketHost(), c.path);
    ASSERT_EQ(answer.status, 200);
    ASSERT_FALSE(answer.body.empty());
    if (c.type == nullptr) {
      EXPECT_EQ(PictureHeadHex(answer.body).substr(0, 10), "123456789A");
      EXPECT_EQ(PictureType(answer.body), PictureHeadHex(answer.body).substr(0, 10) + ".JPG");
    } else {
      EXPECT_EQ(PictureType(answer.body), c.type);
    }
    EXPECT_FALSE(IsFailedPictureDownload(answer.body));
  }
  // Each address has bytes of its own, so two pictures never look the same.
  EXPECT_NE(MarketGet(s_market->marketHost(), "/taobao/pic/png/a.png").body,
            MarketGet(s_market->marketHost(), "/taobao/pic/png/b.png").body);
}

// Every kind is a real picture: the picture space's own formats are kept as
// they came, every other one becomes a JPEG in sRGB without metadata, the
// transparent pixel of the WebP on white; the unknown kind decodes as
// nothing and stays a failed picture.
TEST_F(MarketPictures, EveryKindIsARealPictureAndBecomesOneThePictureSpaceTakes) {
  const struct {
    const char* path;
    PictureConversion conversion;
    const char* loader;  // of the stored bytes
    bool transparentCorner;
  } cases[] = {
      {"/taobao/pic/jpeg/a.jpg", PictureConversion::Kept, "jpegload_buffer", false},
      {"/taobao/pic/png/a.png", PictureConversion::Kept, "pngload_buffer", false},
      {"/taobao/pic/gif87/a.gif", PictureConversion::Kept, "gifload_buffer", false},
      {"/taobao/pic/gif89/a.gif", PictureConversion::Kept, "gifload_buffer", false},
      {"/taobao/pic/bmp/a.bmp", PictureConversion::Converted, "jpegload_buffer", false},
      {"/taobao/pic/tiff-ii/a.tif", PictureConversion::Converted, "jpegload_buffer", false},
      {"/taobao/pic/tiff-mm/a.tif", PictureConversion::Converted, "jpegload_buffer", false},
      {"/taobao/pic/webp/a.webp", PictureConversion::Converted, "jpegload_buffer", true},
      {"/taobao/pic/unknown/a.jpg", PictureConversion::Undecodable, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const MarketAnswer answer = MarketGet(s_market->marketHost(), c.path);
    ASSERT_EQ(answer.status, 200);
    if (c.loader) {
      EXPECT_TRUE(DecodePicture(answer.body).ok) << "the marketplace's own bytes decode";
    }
    const StorablePicture stored = PictureForPictureSpace(answer.body);
    EXPECT_EQ(stored.conversion, c.conversion);
    if (!c.loader) {
      EXPECT_TRUE(stored.bytes.empty());
      continue;
    }
    if (c.conversion == PictureConversion::Kept) {
      EXPECT_EQ(stored.bytes, answer.body);
    }
    const DecodedPicture picture = DecodePicture(stored.bytes);
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.loader, c.loader);
    if (c.conversion != PictureConversion::Converted) continue;
    EXPECT_EQ(PictureType(stored.bytes), "jpg");
    EXPECT_EQ(picture.bands, 3);
    EXPECT_TRUE(picture.srgb);
    EXPECT_FALSE(picture.metadata);
    if (c.transparentCorner) {
      for (int band : picture.lastPixel) EXPECT_GE(band, 245) << "transparency lies on white";
    }
  }
}

TEST(PictureForPictureSpace, BytesThatAreNoPictureAreUndecodable) {
  const std::string cases[] = {"", "RIFF\x10\x00\x00\x00WEBPVP8 garbage", std::string("BM\x00\x00", 4),
                               "II*\x00 not a directory", "<html>error</html>"};
  for (const std::string& bytes : cases) {
    const StorablePicture stored = PictureForPictureSpace(bytes);
    EXPECT_EQ(stored.conversion, PictureConversion::Undecodable) << bytes;
    EXPECT_TRUE(stored.bytes.empty());
  }
}

TEST_F(MarketPictures, PlaceholderAndMissingPicturesCountAsFailedDownloads) {
  const MarketAnswer placeholder = MarketGet(s_market->marketHost(), "/taobao/pic/placeholder/x.gif");
  EXPECT_EQ(placeholder.body.size(), 49u);
  EXPECT_EQ(placeholder.body, std::string(PlaceholderPicture()));
  EXPECT_TRUE(IsFailedPictureDownload(placeholder.body));
  const MarketAnswer missing = MarketGet(s_market->marketHost(), "/taobao/pic/missing/x.jpg");
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(std::string(UpToFirstZero(missing.body)).find("404"), std::string::npos);
  EXPECT_TRUE(IsFailedPictureDownload(missing.body));
}

TEST_F(MarketPictures, StalledPictureNeverAnswers) {
  const MarketAnswer stalled = MarketGet(s_market->marketHost(), "/taobao/pic/stall/x.jpg");
  EXPECT_FALSE(stalled.received);
  const auto logged = s_market->requestsTo("/taobao/pic/stall/x.jpg");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].fault, "stall");
  EXPECT_EQ(logged[0].status, 0);
}

TEST(MarketKnobs, DroppedConnectionsGiveNoAnswerAndAreLogged) {
  SampleMarket market({"--drop-share", "0.5"});
  const std::string target = "/item.htm?id=520000000101";
  EXPECT_TRUE(MarketGet(market.marketHost(), target).received);
  EXPECT_FALSE(MarketGet(market.marketHost(), target).received);
  EXPECT_TRUE(MarketGet(market.marketHost(), target).received);
  EXPECT_FALSE(MarketGet(market.marketHost(), target).received);
  const auto logged = market.requestsTo(target);
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[1].fault, "drop");
  EXPECT_EQ(logged[2].fault, "-");
}

TEST(MarketKnobs, GarbageAnswersCarryNoMarkersAndFaultsKeepToTheirMatch) {
  SampleMarket market({"--garbage-share", "1", "--fault-match", "/item.htm"});
  const MarketAnswer garbage = MarketGet(market.marketHost(), "/item.htm?id=520000000101");
  ASSERT_TRUE(garbage.received);
  EXPECT_EQ(garbage.status, 200);
  EXPECT_EQ(TextBetween(garbage.body, "itemId:\"", "\","), "");
  EXPECT_EQ(TextBetween(garbage.body, "<title>", "</title>"), "");
  // Other services are untouched.
  const MarketAnswer detail = MarketGet(market.marketHost(), "/cache/wdetail/5.0/?id=520000000101");
  EXPECT_NE(TextBetween(detail.body, "\"props\":", ",\"descInfo"), "");
  EXPECT_EQ(market.requestsTo("/item.htm")[0].fault, "garbage");
}

TEST(MarketKnobs, StalledRequestsEndWhenTheirTimeIsUp) {
  SampleMarket market({"--stall-share", "1", "--stall-seconds", "0", "--fault-match", "/cache/wdesc/"});
  EXPECT_FALSE(MarketGet(market.marketHost(), "/cache/wdesc/5.0?id=520000000101").received);
  EXPECT_TRUE(MarketGet(market.marketHost(), "/item.htm?id=520000000101").received);
}

}  // namespace
}  // namespace jhc::test
