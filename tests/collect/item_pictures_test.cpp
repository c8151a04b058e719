#include "collect/item_pictures.hpp"

#include <gtest/gtest.h>

#include "support/collect_fake_network.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"
#include "text/md5_hex.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;

const std::string kOrdinaryPage =
    "<img data-src=\"//img.alicdn.com/m1.jpg_50x50.jpg\"><img data-src=\"//img.alicdn.com/m2.jpg_50x50.jpg\">"
    "<li data-value=\"1627207:28326\" class=\"x\">\r\n"
    "<a href=\"#\" style=\"background:url(//img.alicdn.com/s1.jpg_30x30.jpg) center no-repeat;\">";
const std::string kMallPage = "<a href=\"#\"><img src=\"//img.alicdn.com/t1.jpg_60x60q90.jpg\">";

struct PicturesFixture : ::testing::Test {
  FakeCollectNetwork network;
  std::vector<std::string> log;
  CollectEnvironment env{network, [this](std::string_view m) { log.emplace_back(m); }, [] { return true; }};
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 250}};
  PictureNamer namer{"标题", "42", clock};
  ItemPosition position{1, 2, 9};
  test::TempDir dir;
  std::string picFolder = PathToGbk(dir.path());
};

TEST_F(PicturesFixture, FiveXCellWithTwoMainPicturesAndOneSwatch) {
  network.answer("http://img.alicdn.com/m1.jpg", "one");
  network.answer("http://img.alicdn.com/s1.jpg", "swatch");
  const std::string main = CollectMainPictures(kOrdinaryPage, false, 5, namer, picFolder, position, env);
  const std::string sale = CollectSalePropertyPictures(kOrdinaryPage, false, namer, picFolder, position, env);
  const std::string n1 = Md5Hex("1439427907250标题42");
  const std::string n2 = Md5Hex("1439427907251标题42");
  const std::string n3 = Md5Hex("1439427907252标题42");
  EXPECT_EQ(main + sale, n1 + ":1:0:|;" + n2 + ":1:1:|;" + n3 + ":2:0:1627207:28326|;");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n1 + ".tbi")), "one");
  // A failed download is still a file, empty, and keeps its entry.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / (n2 + ".tbi")));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n2 + ".tbi")), "");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n3 + ".tbi")), "swatch");
  EXPECT_EQ(log.front(), "  开始下载 第：2/9  个宝贝   宝贝主图数据！\r\n");
  EXPECT_EQ(log[1], "  正在下载 第：1/2  张 宝贝主图数据... \r\n");
  EXPECT_EQ(log.back(), "  下载完毕 第：2/9  个宝贝   销售属性图片数据！\r\n");
}

TEST_F(PicturesFixture, FourXCellAndMallMarkers) {
  const std::string main = CollectMainPictures(kMallPage, true, 4, namer, picFolder, position, env);
  const std::string sale = CollectSalePropertyPictures(kOrdinaryPage, true, namer, picFolder, position, env);
  EXPECT_EQ(main, Md5Hex("1439427907250标题42") + ":0:0:|;");
  EXPECT_EQ(sale, Md5Hex("1439427907251标题42") + ":1:0:1627207:28326|;");
  EXPECT_EQ(network.requests().front().address, "http://img.alicdn.com/t1.jpg");
  // Mall markers do not read an ordinary page, and the other way round.
  EXPECT_EQ(CollectMainPictures(kOrdinaryPage, true, 4, namer, picFolder, position, env), "");
  EXPECT_EQ(CollectMainPictures(kMallPage, false, 4, namer, picFolder, position, env), "");
}

}  // namespace
}  // namespace jhc
