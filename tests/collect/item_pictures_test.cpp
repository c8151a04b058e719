#include "collect/item_pictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "collect/picture_type.hpp"
#include "support/collect_decoded_picture.hpp"
#include "support/collect_fake_network.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"
#include "text/md5_hex.hpp"

namespace jhc {
namespace {

using test::FakeCollectNetwork;

// Bytes the picture space takes as they are (they start as a JPEG does).
std::string Jpeg(const char* tag) { return std::string("\xFF\xD8\xFF\xE0", 4) + tag; }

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
  network.answer("http://img.alicdn.com/m1.jpg", Jpeg("one"));
  network.answer("http://img.alicdn.com/m2.jpg", Jpeg("two"));
  network.answer("http://img.alicdn.com/s1.jpg", Jpeg("swatch"));
  const PictureTarget target{picFolder, "42"};
  const std::string main = CollectMainPictures(kOrdinaryPage, false, PackageLayout::V5X, namer, target, position, env);
  const std::string sale = CollectSalePropertyPictures(kOrdinaryPage, false, namer, target, position, env);
  const std::string n1 = Md5Hex("1439427907250标题42");
  const std::string n2 = Md5Hex("1439427907251标题42");
  const std::string n3 = Md5Hex("1439427907252标题42");
  EXPECT_EQ(main + sale, n1 + ":1:0:|;" + n2 + ":1:1:|;" + n3 + ":2:0:1627207:28326|;");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n1 + ".tbi")), Jpeg("one"));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n2 + ".tbi")), Jpeg("two"));
  EXPECT_EQ(test::ReadFileBytes(dir.path() / (n3 + ".tbi")), Jpeg("swatch"));
  EXPECT_EQ(log.front(), "  开始下载 第：2/9  个宝贝   宝贝主图数据！\r\n");
  EXPECT_EQ(log[1], "  正在下载 第：1/2  张 宝贝主图数据... \r\n");
  EXPECT_EQ(log.back(), "  下载完毕 第：2/9  个宝贝   销售属性图片数据！\r\n");
}

TEST_F(PicturesFixture, FourXCellAndMallMarkers) {
  network.answer("http://img.alicdn.com/t1.jpg", Jpeg("mall"));
  network.answer("http://img.alicdn.com/s1.jpg", Jpeg("swatch"));
  const PictureTarget target{picFolder, "42"};
  const std::string main = CollectMainPictures(kMallPage, true, PackageLayout::V4X, namer, target, position, env);
  const std::string sale = CollectSalePropertyPictures(kOrdinaryPage, true, namer, target, position, env);
  EXPECT_EQ(main, Md5Hex("1439427907250标题42") + ":0:0:|;");
  EXPECT_EQ(sale, Md5Hex("1439427907251标题42") + ":1:0:1627207:28326|;");
  EXPECT_EQ(network.requests().front().address, "http://img.alicdn.com/t1.jpg");
  // Mall markers do not read an ordinary page, and the other way round.
  EXPECT_EQ(CollectMainPictures(kOrdinaryPage, true, PackageLayout::V4X, namer, target, position, env), "");
  EXPECT_EQ(CollectMainPictures(kMallPage, false, PackageLayout::V4X, namer, target, position, env), "");
}

// A picture that comes back empty or as no picture (the picture space's
// placeholder, an error page) is asked once more; one that stays so is named
// in the log and left out of the cell, and no such file is written.
struct EmptyPictureCase {
  const char* name;
  std::vector<std::string> m2Answers;  // successive answers for the second main picture
  std::vector<std::string> s1Answers;  // and for the swatch
  int m2Requests;
  int s1Requests;
  bool m2Kept;
  bool s1Kept;
  const char* problem = "下载失败（重试后仍为空）";  // of the pictures left out
};

const std::string k404Page =
    "<html><head><title>404 Not Found</title></head><body><h1>404 Not Found</h1></body></html>";

TEST_F(PicturesFixture, EmptyPicturesAreFetchedAgainThenLeftOut) {
  const EmptyPictureCase cases[] = {
      {"both fine at once", {Jpeg("two")}, {Jpeg("swatch")}, 1, 1, true, true},
      {"main fine on the second try", {"", Jpeg("two")}, {Jpeg("swatch")}, 2, 1, true, true},
      {"swatch fine on the second try", {Jpeg("two")}, {"", Jpeg("swatch")}, 1, 2, true, true},
      {"main stays empty", {"", ""}, {Jpeg("swatch")}, 2, 1, false, true},
      {"swatch stays empty", {Jpeg("two")}, {"", ""}, 1, 2, true, false},
      {"both stay empty", {"", ""}, {"", ""}, 2, 2, false, false},
      {"main stays an error page",
       {k404Page, k404Page},
       {Jpeg("swatch")},
       2,
       1,
       false,
       true,
       "下载失败（重试后仍不是图片）"},
      {"swatch stays the placeholder",
       {Jpeg("two")},
       {std::string(PlaceholderPicture()), std::string(PlaceholderPicture())},
       1,
       2,
       true,
       false,
       "下载失败（重试后仍不是图片）"},
      {"main an error page, then fine", {k404Page, Jpeg("two")}, {Jpeg("swatch")}, 2, 1, true, true},
      {"main an error page, then empty", {k404Page, ""}, {Jpeg("swatch")}, 2, 1, false, true},
  };
  for (const EmptyPictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    FakeCollectNetwork net;
    std::vector<std::string> lines;
    CollectEnvironment e{net, [&](std::string_view m) { lines.emplace_back(m); }, [] { return true; }};
    PictureNamer names{"标题", "42", clock};
    net.answer("http://img.alicdn.com/m1.jpg", Jpeg("one"));
    std::size_t m2 = 0, s1 = 0;
    net.onRequest([&](const FakeCollectNetwork::Request& r) {
      if (r.address == "http://img.alicdn.com/m2.jpg")
        net.answer(r.address, c.m2Answers.at(std::min(m2++, c.m2Answers.size() - 1)));
      if (r.address == "http://img.alicdn.com/s1.jpg")
        net.answer(r.address, c.s1Answers.at(std::min(s1++, c.s1Answers.size() - 1)));
    });
    const std::string gbkFolder = PathToGbk(folder.path());
    const PictureTarget target{gbkFolder, "42"};
    const std::string cell = CollectMainPictures(kOrdinaryPage, false, PackageLayout::V5X, names, target, position, e) +
                             CollectSalePropertyPictures(kOrdinaryPage, false, names, target, position, e);
    EXPECT_EQ(net.count("http://img.alicdn.com/m2.jpg"), c.m2Requests);
    EXPECT_EQ(net.count("http://img.alicdn.com/s1.jpg"), c.s1Requests);
    // The cell names only files that exist and hold something.
    std::size_t entries = 0;
    for (std::size_t at = 0; at + 32 <= cell.size(); at = cell.find("|;", at) + 2) {
      const std::string name = cell.substr(at, 32);
      EXPECT_FALSE(test::ReadFileBytes(folder.path() / (name + ".tbi")).empty()) << name;
      ++entries;
    }
    EXPECT_EQ(entries, 1u + (c.m2Kept ? 1 : 0) + (c.s1Kept ? 1 : 0)) << cell;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      EXPECT_GT(entry.file_size(), 0u) << entry.path();
      ++files;
    }
    EXPECT_EQ(files, entries);
    // Main positions count the kept pictures only.
    EXPECT_NE(cell.find(":1:0:|;"), std::string::npos);
    EXPECT_EQ(cell.find(":1:1:|;") != std::string::npos, c.m2Kept) << cell;
    EXPECT_EQ(cell.find(":2:0:1627207:28326|;") != std::string::npos, c.s1Kept) << cell;
    const auto logged = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(logged("  宝贝ID：42 主图" + std::string(c.problem) + "，已略去：http://img.alicdn.com/m2.jpg\r\n"),
              !c.m2Kept);
    EXPECT_EQ(
        logged("  宝贝ID：42 销售属性图片" + std::string(c.problem) + "，已略去：http://img.alicdn.com/s1.jpg\r\n"),
        !c.s1Kept);
    // What was kept is the picture, never the page before it, in a format
    // the picture space takes.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string bytes = test::ReadFileBytes(entry.path());
      EXPECT_FALSE(IsFailedPictureDownload(bytes)) << entry.path();
      EXPECT_TRUE(PictureType(bytes) == "jpg" || PictureType(bytes) == "png" || PictureType(bytes) == "gif")
          << entry.path();
    }
  }
}

TEST_F(PicturesFixture, PictureThatCannotBeSavedIsLeftOut) {
  network.answer("http://img.alicdn.com/t1.jpg", Jpeg("mall"));
  const std::string missing = PathToGbk(dir.path() / "no-such-folder");
  const std::string cell =
      CollectMainPictures(kMallPage, true, PackageLayout::V5X, namer, {missing, "42"}, position, env);
  EXPECT_EQ(cell, "");
  EXPECT_NE(std::find(log.begin(), log.end(), "  宝贝ID：42 主图保存失败，已略去：http://img.alicdn.com/t1.jpg\r\n"),
            log.end());
}

// A picture file is there whole with its bytes whether its name was new or
// taken (by another item's same picture, or an earlier run's file), and
// nothing is there when its folder is missing.
TEST_F(PicturesFixture, PictureFilesAreWrittenWholeUnderNewAndTakenNames) {
  const std::filesystem::path taken = dir.path() / "taken.tbi";
  std::filesystem::create_directories(dir.path() / "folder-as-name.tbi");
  test::WriteFileBytes(taken, "an earlier, longer file");
  const struct {
    const char* what;
    std::filesystem::path path;
    bool ok;
  } cases[] = {{"new name", dir.path() / "new.tbi", true},
               {"taken name", taken, true},
               {"missing folder", dir.path() / "none" / "x.tbi", false},
               {"a folder's name", dir.path() / "folder-as-name.tbi", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SavePictureFile(c.path, "picture bytes").ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(test::ReadFileBytes(c.path), "picture bytes");
    } else {
      EXPECT_FALSE(std::filesystem::is_regular_file(c.path));
    }
  }
  // No temporary file is left beside them.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace jhc
