/*
 * Builds small packages with the production writer in temporary folders, opens them as previews
 * and compares what the preview shows: list rows, one row's details, the problems found and the
 * description as local HTML. WritePackage prepares the shared data: a sound row first and a faulty
 * row second, with the pictures in a folder that has the CSV file's stem. The expected counts,
 * line numbers and picture indexes follow from that data, so a change to the helper means working
 * them out again. One test calls the address rewriting directly, on plain strings.
 */
#include "package/package_preview.hpp"

#include <gtest/gtest.h>

#include "package/package_row.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::TempDir;

// The length 11 is needed because the header holds zero bytes; without it the string would stop at
// the first of them, after four bytes.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(32, 'j');
const std::string kMain = "0123456789abcdef0123456789abcdef";
const std::string kSwatch = "00112233445566778899aabbccddeeff";

// Two rows: a whole one with SKUs, and one without pictures whose title is
// too long. The mobile page names its picture by this computer's path, or by
// the Windows path the package is made for.
std::filesystem::path WritePackage(const TempDir& dir, PackageLayout layout, bool windowsMobile = false) {
  // The folder must be named "p" because the package is p.csv: the preview is expected to find the
  // pictures in the folder with the file's stem.
  std::filesystem::create_directories(dir / "p" / "d");
  test::WriteFileBytes(dir / "p" / (kMain + ".tbi"), kJpeg);
  test::WriteFileBytes(dir / "p" / (kSwatch + ".tbi"), kJpeg);
  test::WriteFileBytes(dir / "p" / "d" / "1.jpg", kJpeg);
  ItemRecord r;
  r.itemId = "1";
  r.title = "纯棉T恤";
  r.cid = "50000671";
  r.price = "59.00";
  r.quantity = "100";
  r.cateProps = "20000:3275069;1627207:28320;20509:28315;";
  r.propAlias = "1627207:28320:白色款";
  r.inputPids = "20000,";
  r.inputValues = "自有品牌,";
  // Each SKU reads price:stock:code:properties. The first gives 69.00, 40 and A1; the second has
  // an empty code between two colons and a value, 1627207:28341, that propAlias does not name.
  r.skuProps = "69.00:40:A1:1627207:28320;20509:28315;59.00:60::1627207:28341;20509:28315;;";
  r.description = "<p><img src=\"\"" + PathToGbk(dir / "p" / "d" / "1.jpg") +
                  "\"\"><img src=\"\"https://img.example/x.jpg\"\"></p>";
  r.wirelessDesc = "<wapDesc><txt>好</txt><img>" +
                   (windowsMobile ? std::string("FILE:///D:/包/p/d/1.jpg") : PathToGbk(dir / "p" / "d" / "1.jpg")) +
                   "</img></wapDesc>";
  // The number after a picture's name is its kind. The main picture is 0 in the 4.X layout and 1
  // in the others, while 2 ties a picture to a sale property.
  const std::string k = layout == PackageLayout::V4X ? "0" : "1";
  r.pictureList = kSwatch + ":2:0:1627207:28320|;" + kMain + ":" + k + ":0:|;";
  ItemRecord second = r;
  second.itemId = "2";
  second.title = std::string(62, 't');
  second.pictureList.clear();
  second.skuProps.clear();
  const std::string rows = AssemblePackageRow(r, layout, "h")->text + AssemblePackageRow(second, layout, "h")->text;
  // EXPECT is used because a gtest ASSERT works only in functions that return void, and this one
  // returns the path.
  EXPECT_TRUE(WritePackageFile(rows, layout, dir / "p.csv").ok);
  return dir / "p.csv";
}

TEST(PackagePreviewTest, RowsCarryWhatTheTableShows) {
  for (PackageLayout layout : {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current}) {
    SCOPED_TRACE(static_cast<int>(layout));
    TempDir dir;
    const PackagePreview preview = PackagePreview::Open(WritePackage(dir, layout));
    ASSERT_TRUE(preview.readable()) << GbkToUtf8(preview.error());
    ASSERT_EQ(preview.rows().size(), 2u);
    const PreviewRow& first = preview.rows()[0];
    EXPECT_EQ(first.itemId, "1");
    EXPECT_EQ(first.title, "纯棉T恤");
    // The bytes are counted in GBK: three characters of two bytes each and the letter T make 7.
    EXPECT_EQ(first.titleBytes, 7u);
    EXPECT_EQ(first.price, "59.00");
    EXPECT_EQ(first.quantity, "100");
    EXPECT_EQ(first.skuCount, 2u);
    // The first main picture, not the sale-property picture before it.
    EXPECT_EQ(first.thumbnail, dir / "p" / (kMain + ".tbi"));
    EXPECT_TRUE(first.problems.empty());
    const PreviewRow& second = preview.rows()[1];
    EXPECT_EQ(second.titleBytes, 62u);
    EXPECT_TRUE(second.thumbnail.empty());
    EXPECT_EQ(second.problems, (std::vector<std::string>{"标题超过60字节（62 字节）", "没有主图"}));
    EXPECT_EQ(preview.summary(), "共 2 行，1 行有问题，2 个问题");
    ASSERT_EQ(preview.problemLines().size(), 2u);
    EXPECT_EQ(
        preview.problemLines()[1].rfind(layout == PackageLayout::V4X ? "第3行 宝贝ID：2 " : "第5行 宝贝ID：2 ", 0), 0u);
  }
}

TEST(PackagePreviewTest, AnOpenedRowHasItsPicturesSkusPropertiesAndLocalDescription) {
  TempDir dir;
  const PackagePreview preview = PackagePreview::Open(WritePackage(dir, PackageLayout::V5X, true), {"D:\\包\\"});
  const PreviewDetail detail = preview.detail(0);
  ASSERT_EQ(detail.pictures.size(), 2u);
  EXPECT_FALSE(detail.pictures[0].main);
  EXPECT_TRUE(detail.pictures[1].main);
  EXPECT_EQ(detail.pictures[1].file, dir / "p" / (kMain + ".tbi"));

  ASSERT_EQ(detail.skus.size(), 2u);
  // The alias replaces only the pair it names, 1627207:28320. The other pairs have no name in the
  // row and are shown as numbers.
  EXPECT_EQ(detail.skus[0].properties, "白色款，20509:28315");
  EXPECT_EQ(detail.skus[0].price, "69.00");
  EXPECT_EQ(detail.skus[0].stock, "40");
  EXPECT_EQ(detail.skus[0].code, "A1");
  EXPECT_EQ(detail.skus[1].properties, "1627207:28341，20509:28315");

  ASSERT_EQ(detail.properties.size(), 3u);
  // The typed-in value from inputPids and inputValues supplies the text of 20000, the alias that
  // of 1627207, and 20509 has neither, so its text stays empty.
  EXPECT_EQ(detail.properties[0].pid, "20000");
  EXPECT_EQ(detail.properties[0].text, "自有品牌");
  EXPECT_EQ(detail.properties[1].text, "白色款");
  EXPECT_EQ(detail.properties[2].text, "");

  // Both the local path and the Windows path of the mobile page point at the file here.
  const std::string local = "file://" + PathToGbk(dir / "p" / "d" / "1.jpg");
  std::size_t count = 0;
  for (std::size_t at = detail.html.find(local); at != std::string::npos; at = detail.html.find(local, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << GbkToUtf8(detail.html);
  EXPECT_NE(detail.html.find("src=\"https://img.example/x.jpg\""), std::string::npos);
  EXPECT_NE(detail.html.find("<p>好</p>"), std::string::npos);
  EXPECT_EQ(detail.html.find("D:/"), std::string::npos);
  // An index past the last row gives an empty detail.
  EXPECT_TRUE(preview.detail(9).skus.empty());
}

TEST(PackagePreviewTest, AddressesOfLocalFilesEscapeWhatWouldEndThem) {
  // With the package at /pk/p.csv, a foreign path is matched by its folder "p": E:/x/p/q.jpg
  // becomes /pk/p/q.jpg. In the first address the # must be escaped, or a browser would take the
  // rest as a fragment.
  const PackagePlace place(std::filesystem::path("/pk/p.csv"));
  EXPECT_EQ(LocalDescriptionHtml("<img src=\"/a b/c#d.jpg\"><img src='http://x/y.jpg'>", place, {}),
            "<img src=\"file:///a%20b/c%23d.jpg\"><img src='http://x/y.jpg'>");
  EXPECT_EQ(LocalDescriptionHtml("<img src=\"file:///a/b.jpg\">", place, {}), "<img src=\"file:///a/b.jpg\">");
  EXPECT_EQ(LocalDescriptionHtml("<td background=\"\"FILE:///E:/x/p/q.jpg\"\">", place, {}),
            "<td background=\"\"FILE:///E:/x/p/q.jpg\"\">");  // a doubled quote is no value
  EXPECT_EQ(LocalDescriptionHtml("<td background=\"FILE:///E:/x/p/q.jpg\">", place, {}),
            "<td background=\"file:///pk/p/q.jpg\">");
}

TEST(PackagePreviewTest, CheckingAgainSeesPicturesPutRight) {
  TempDir dir;
  const auto csv = WritePackage(dir, PackageLayout::Current);
  // The picture goes missing before the package is opened, so the first row starts with exactly
  // one problem, which recheck() must clear without opening the package again.
  std::filesystem::remove(dir / "p" / (kSwatch + ".tbi"));
  PackagePreview preview = PackagePreview::Open(csv);
  ASSERT_EQ(preview.rows()[0].problems.size(), 1u);
  EXPECT_EQ(preview.rows()[0].problems[0], "图片文件不存在：" + kSwatch + ".tbi");
  test::WriteFileBytes(dir / "p" / (kSwatch + ".tbi"), kJpeg);
  preview.recheck();
  EXPECT_TRUE(preview.rows()[0].problems.empty());
  EXPECT_EQ(preview.check().problems.size(), 2u);  // the second row's
}

TEST(PackagePreviewTest, AFileThatIsNoPackageGivesNoRows) {
  TempDir dir;
  test::WriteFileBytes(dir / "x.csv", "a,b\r\n");
  const PackagePreview preview = PackagePreview::Open(dir / "x.csv");
  EXPECT_FALSE(preview.readable());
  EXPECT_TRUE(preview.rows().empty());
  EXPECT_EQ(preview.problemLines(), std::vector<std::string>{preview.error()});
  EXPECT_NE(preview.summary().find("x.csv"), std::string::npos);
}

}  // namespace
}  // namespace jhc
