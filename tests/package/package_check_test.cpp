/*
 * Writes small item packages to a temporary folder, damages one thing in each, and compares what
 * the checker reports. A Package starts as a complete row with all its pictures; a case changes
 * the record or the picture files, write() turns the record into the CSV, and a patch may then
 * alter the bytes on disk. The checker reads that file, so a change to the record after write()
 * has no effect. Most cases run in all three layouts, and the last tests look at title lengths and
 * the splitting of single cells.
 */
#include "package/package_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "package/package_row.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::TempDir;

constexpr PackageLayout kLayouts[] = {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current};

std::string LayoutName(PackageLayout layout) {
  return layout == PackageLayout::V4X ? "4.X" : layout == PackageLayout::V5X ? "5.X" : "current";
}

// The length is passed because a string made from the bare literal would stop at its first zero
// byte. The same goes for the PNG and WebP samples below.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(64, 'j');
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const std::string kGif = "GIF89a" + std::string(16, 'g');
const std::string kWebp = std::string("RIFF\x20\0\0\0WEBPVP8 ", 16) + std::string(16, 'w');
// The names used in the picture list; the file on disk is the name followed by .tbi.
const std::string kMain1 = "0123456789abcdef0123456789abcdef";
const std::string kMain2 = "fedcba9876543210fedcba9876543210";
const std::string kSwatch = "00112233445566778899aabbccddeeff";

// A package in a folder of its own: p.csv and its picture folder p/.
struct Package {
  TempDir dir;
  PackageLayout layout;
  ItemRecord record;
  std::filesystem::path csv() const { return dir / "p.csv"; }
  std::filesystem::path pictures() const { return dir / "p"; }
  // The record holds GBK text, so the folder's path has to be converted before it goes into a
  // description.
  std::string pictureFolderGbk() const { return PathToGbk(pictures()); }

  // Builds a row that gives no problem at all, so whatever a case changes is the only thing left
  // to report. A new check that this row fails would show up in nearly every test here.
  explicit Package(PackageLayout l) : layout(l) {
    std::filesystem::create_directories(pictures() / GbkToPath("纯棉T恤"));
    test::WriteFileBytes(pictures() / (kMain1 + ".tbi"), kJpeg);
    test::WriteFileBytes(pictures() / (kMain2 + ".tbi"), kPng);
    test::WriteFileBytes(pictures() / (kSwatch + ".tbi"), kGif);
    test::WriteFileBytes(pictures() / GbkToPath("纯棉T恤") / "d1.jpg", kJpeg);
    test::WriteFileBytes(pictures() / GbkToPath("纯棉T恤") / "m1.jpg", kJpeg);
    ItemRecord& r = record;
    r.itemId = "520000000001";
    r.title = "纯棉T恤 夏季新款";
    r.cid = "50000671";
    r.province = "浙江";
    r.city = "杭州";
    r.price = "59.00";
    r.quantity = "100";
    r.cateProps = "20000:3275069;1627207:28320;1627207:28341;";
    r.propAlias = "1627207:28320:白色款";
    r.inputPids = "20000,";
    r.inputValues = "自有品牌,";
    // Two SKUs in the form price:stock:code:path, with the code left empty: 69.00 with 40 pieces
    // and 59.00 with 60. The item must agree with them: its price of 59.00 lies within their
    // range, and its quantity of 100 is 40 + 60.
    r.skuProps = "69.00:40::1627207:28341;20509:28315;59.00:60::1627207:28320;20509:28315;;";
    // The quotes are doubled already, as they stand inside a quoted CSV cell.
    r.description = "<p><img src=\"\"file://" + pictureFolderGbk() + "/纯棉T恤/d1.jpg\"\" /></p>";
    r.wirelessDesc = "<wapDesc><img>" + pictureFolderGbk() + "/纯棉T恤/m1.jpg</img></wapDesc>";
    // The second field of a main picture is 0 in the 4.X layout and 1 in the others. A
    // sale-property picture has 2 there and ends in the property pair that it belongs to.
    const std::string k = layout == PackageLayout::V4X ? "0" : "1";
    r.pictureList = kMain1 + ":" + k + ":0:|;" + kMain2 + ":" + k + ":1:|;" + kSwatch + ":2:0:1627207:28320|;";
  }

  // The ASSERTs return from this function only; after a failure here the calling test carries on.
  void write() const {
    const auto row = AssemblePackageRow(record, layout, "127.0.0.1:8080");
    ASSERT_TRUE(row.has_value());
    ASSERT_TRUE(WritePackageFile(row->text, layout, csv()).ok);
  }

  // Replaces the first occurrence of a text of the written file (GBK; for
  // the current layout as UTF-16) by bytes as they are.
  void patch(const std::string& gbk, const std::string& bytes) const {
    std::string file = test::ReadFileBytes(csv());
    const std::string needle = layout == PackageLayout::Current ? GbkToUtf16Le(gbk) : gbk;
    const std::size_t at = file.find(needle);
    // Without this, a text that is not found would leave the file undamaged, and the test would go
    // on to check a row without a fault.
    ASSERT_NE(at, std::string::npos);
    file.replace(at, needle.size(), bytes);
    test::WriteFileBytes(csv(), file);
  }
};

// One fault and the single line it must produce. A case that sets off a second problem fails, so
// some of them change two fields to keep the rest of the row in agreement.
struct ProblemCase {
  // More than a label: the test loop looks for "mobile" and "this computer" in it to skip the 4.X
  // layout and to set the Windows folder. Rewording it can change what is run.
  const char* what;
  std::function<void(Package&)> prepare;          // changes the record or the files; the file is written after
  std::function<void(const Package&)> patchFile;  // changes the written bytes; may be empty
  PackageProblemKind kind;
  // Compared as a prefix, so a case may leave out an ending that depends on the temporary folder.
  std::string text;  // what the line says after the row's line and id
  std::string windowsFolder = {};
};

// Built on the first call and then shared, so prepare and patchFile must change only the Package
// they are given.
const std::vector<ProblemCase>& ProblemCases() {
  static const std::vector<ProblemCase> cases = {
      {"title over 60 bytes",
       [](Package& p) { p.record.title = std::string(31, 'a') + "一二三四五六七八九十一二三四五"; },
       {},
       PackageProblemKind::TitleTooLong,
       "标题超过60字节（61 字节）"},
      {"no title", [](Package& p) { p.record.title = "  "; }, {}, PackageProblemKind::TitleEmpty, "标题为空"},
      {"empty description",
       [](Package& p) { p.record.description.clear(); },
       {},
       PackageProblemKind::DescriptionEmpty,
       "宝贝描述为空"},
      {"sale-property pictures only",
       [](Package& p) { p.record.pictureList = kSwatch + ":2:0:1627207:28320|;"; },
       {},
       PackageProblemKind::NoMainPicture,
       "没有主图"},
      {"a main picture whose file is missing",
       [](Package& p) { std::filesystem::remove(p.pictures() / (kMain2 + ".tbi")); },
       {},
       PackageProblemKind::PictureMissing,
       "图片文件不存在：" + kMain2 + ".tbi"},
      {"an empty sale-property picture",
       [](Package& p) { test::WriteFileBytes(p.pictures() / (kSwatch + ".tbi"), ""); },
       {},
       PackageProblemKind::PictureEmpty,
       "图片文件为空：" + kSwatch + ".tbi"},
      {"a WebP main picture",
       [](Package& p) { test::WriteFileBytes(p.pictures() / (kMain1 + ".tbi"), kWebp); },
       {},
       PackageProblemKind::PictureNotAccepted,
       "图片不是JPEG、PNG或GIF（WebP）：" + kMain1 + ".tbi"},
      {"a description picture that is gone",
       [](Package& p) { std::filesystem::remove(p.pictures() / GbkToPath("纯棉T恤") / "d1.jpg"); },
       {},
       PackageProblemKind::ReferenceMissing,
       "宝贝描述引用的文件不存在：file://"},
      {"a mobile picture that is gone",
       [](Package& p) { std::filesystem::remove(p.pictures() / GbkToPath("纯棉T恤") / "m1.jpg"); },
       {},
       PackageProblemKind::ReferenceMissing,
       "手机详情引用的文件不存在：/"},
      {"a path of this computer when a Windows folder is set",
       [](Package& p) { p.record.description = "<img src=\"\"FILE:///D:/包/p/纯棉T恤/d1.jpg\"\">"; },
       {},
       PackageProblemKind::ReferenceLocalPath,
       "手机详情引用本机路径，淘宝助理在Windows上读不到：/"},
      {"a Windows reference to a file that is not in the package",
       [](Package& p) {
         p.record.description = "<img src=\"\"FILE:///D:/包/p/纯棉T恤/d9.jpg\"\">";
         p.record.wirelessDesc = "<wapDesc><img>FILE:///D:/包/p/纯棉T恤/m1.jpg</img></wapDesc>";
       },
       {},
       PackageProblemKind::ReferenceMissing,
       "宝贝描述引用的文件不存在：FILE:///D:/包/p/纯棉T恤/d9.jpg",
       "D:\\包\\"},
      {"a property pair without its property id",
       [](Package& p) { p.record.cateProps = "20000:3275069;:573570674;"; },
       {},
       PackageProblemKind::PairWithoutId,
       "宝贝属性有缺少ID的属性对：:573570674"},
      {"the same pair twice",
       [](Package& p) { p.record.cateProps = ":573570674;20000:3275069;:573570674;"; },
       {},
       PackageProblemKind::PairWithoutId,
       "宝贝属性有缺少ID的属性对：:573570674（共 2 处）"},
      {"input ids with an empty one",
       [](Package& p) { p.record.inputPids = ",1627207"; },
       {},
       PackageProblemKind::PairWithoutId,
       "用户输入ID串有缺少的ID：,1627207"},
      {"a SKU path without an id",
       [](Package& p) { p.record.skuProps = "59.00:100::1627207:28320;:28315;;"; },
       {},
       PackageProblemKind::PairWithoutId,
       "销售属性组合有缺少ID的属性对：:28315"},
      {"price zero",
       [](Package& p) { p.record.price = "0.00"; },
       {},
       PackageProblemKind::PriceNotPositive,
       "宝贝价格不是正数：0.00"},
      {"no quantity",
       [](Package& p) { p.record.quantity = ""; },
       {},
       PackageProblemKind::QuantityNotPositive,
       "宝贝数量不是正整数："},
      {"a SKU without a price",
       [](Package& p) {
         p.record.skuProps = "69.00:40::1627207:28341;20509:28315;0:60::1627207:28320;20509:28315;;";
         // The price follows to 69.00, the one SKU price left above zero, so that the range check
         // has nothing to add.
         p.record.price = "69.00";
       },
       {},
       PackageProblemKind::SkuPriceNotPositive,
       "SKU价格不是正数：0"},
      {"the price outside the SKU prices",
       [](Package& p) { p.record.price = "49.00"; },
       {},
       PackageProblemKind::SkuPriceOutOfRange,
       "宝贝价格 49.00 不在SKU价格 59.00～69.00 之间"},
      {"the quantity not the sum of the SKU stock",
       [](Package& p) { p.record.quantity = "120"; },
       {},
       PackageProblemKind::SkuStockMismatch,
       "宝贝数量 120 与SKU库存之和 100 不一致"},
      {"a quote out of place",
       {},
       [](const Package& p) {
         // The new cell closes its quote after 纯棉T恤 and then goes on with more text. patch()
         // encodes only the text it looks for, so the replacement must be given as UTF-16 for the
         // current layout.
         p.patch("\"纯棉T恤 夏季新款\"",
                 p.layout == PackageLayout::Current ? GbkToUtf16Le("\"纯棉T恤\"夏季新款") : "\"纯棉T恤\"夏季新款");
       },
       PackageProblemKind::Quoting,
       "引号不成对，之后的单元格可能错位"},
  };
  return cases;
}

// Meant for packages of one row, since it expects exactly one; the test with several rows calls
// CheckPackageFile itself.
std::vector<PackageProblem> Check(const Package& p, const std::string& windowsFolder = {}) {
  PackageCheckOptions options;
  options.windowsFolder = windowsFolder;
  const PackageCheck check = CheckPackageFile(p.csv(), options);
  EXPECT_TRUE(check.readable()) << GbkToUtf8(check.error);
  EXPECT_EQ(check.rows, 1u);
  return check.problems;
}

// Joins the reported lines as UTF-8 for failure messages, so an unexpected problem can be read in
// the test output.
std::string Lines(const std::vector<PackageProblem>& problems) {
  std::string out;
  for (const PackageProblem& p : problems) out += GbkToUtf8(p.text) + "\n";
  return out;
}

TEST(PackageCheckTest, AWholeRowHasNoProblemInAnyLayout) {
  for (PackageLayout layout : kLayouts) {
    SCOPED_TRACE(LayoutName(layout));
    Package p(layout);
    p.write();
    // No Windows folder is set here, so the row's paths on this computer are accepted; once one is
    // set, such a path becomes a problem.
    const std::vector<PackageProblem> problems = Check(p);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    const PackageCheck check = CheckPackageFile(p.csv(), {});
    EXPECT_TRUE(check.clean());
    EXPECT_EQ(PackageCheckSummary(check), "共 1 行，没有发现问题");
  }
}

TEST(PackageCheckTest, EachProblemIsOneLineWithTheRowsLineAndId) {
  for (PackageLayout layout : kLayouts) {
    for (const ProblemCase& c : ProblemCases()) {
      SCOPED_TRACE(LayoutName(layout) + ": " + c.what);
      Package p(layout);
      // The mobile description and the local-path case exist only where the layout has the column.
      const bool wireless = std::string(c.what).find("mobile") != std::string::npos ||
                            std::string(c.what).find("this computer") != std::string::npos;
      // In 4.X these cases would find nothing to report, and the check for exactly one problem
      // would fail.
      if (layout == PackageLayout::V4X && wireless) continue;
      if (c.prepare) c.prepare(p);
      p.write();
      if (c.patchFile) c.patchFile(p);
      // The local-path case gets its folder here and the Windows reference case gets it from the
      // table; the others run without one.
      const std::string windowsFolder =
          std::string(c.what).find("this computer") != std::string::npos ? "D:\\包\\" : c.windowsFolder;
      const std::vector<PackageProblem> problems = Check(p, windowsFolder);
      // Exactly one, so a fault that is reported twice or drags another one along fails as well.
      ASSERT_EQ(problems.size(), 1u) << Lines(problems);
      EXPECT_EQ(problems[0].kind, c.kind);
      EXPECT_EQ(problems[0].row, 0u);
      const std::string line = layout == PackageLayout::V4X ? "第2行" : "第4行";
      EXPECT_EQ(problems[0].text.rfind(line + " 宝贝ID：520000000001 " + c.text, 0), 0u) << Lines(problems);
      const PackageCheck check = CheckPackageFile(p.csv(), {windowsFolder});
      EXPECT_FALSE(check.clean());
      EXPECT_EQ(PackageCheckSummary(check), "共 1 行，1 行有问题，1 个问题");
    }
  }
}

TEST(PackageCheckTest, CharactersTheLayoutCannotHoldAreNamedByColumn) {
  struct Case {
    PackageLayout layout;
    std::string bytes;  // in place of the title's "纯棉"
    std::string text;
  };
  // Each layout has its own kind of unusable text. For the current one, the bytes 00 DC read as
  // little-endian UTF-16 give DC00, half of a surrogate pair with no partner. The last row is
  // different: its characters can all be stored, but the reference would be shown as written.
  const Case cases[] = {
      {PackageLayout::V5X, "\xFF", "“宝贝名称”含有该格式不能保存的字符（已略去）"},
      {PackageLayout::V4X, std::string("a\0b", 3), "“宝贝名称”含有该格式不能保存的字符（已略去）"},
      {PackageLayout::Current, std::string("\x00\xDC", 2), "“宝贝名称”含有该格式不能保存的字符（已略去）"},
      // A reference in a plain GBK cell is shown by Taobao Assistant as it is.
      {PackageLayout::V5X, "&#8482;", "“宝贝名称”含有GBK没有的字符（&#8482;），淘宝助理会照原样显示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LayoutName(c.layout) + " " + GbkToUtf8(c.text));
    Package p(c.layout);
    p.write();
    // Put into the written file and not into the record, so the bytes reach the checker exactly as
    // given.
    p.patch("纯棉", c.bytes);
    const std::vector<PackageProblem> problems = Check(p);
    ASSERT_EQ(problems.size(), 1u) << Lines(problems);
    EXPECT_EQ(problems[0].kind, PackageProblemKind::Unencodable);
    EXPECT_NE(problems[0].text.find(c.text), std::string::npos) << Lines(problems);
  }
}

TEST(PackageCheckTest, ProblemsOfManyRowsAreCountedByRow) {
  Package p(PackageLayout::V5X);
  std::string rows;
  for (int i = 0; i < 3; ++i) {
    ItemRecord r = p.record;
    r.itemId = std::to_string(i + 1);
    // Only the middle row is damaged, and twice, so that counting rows and counting problems give
    // different numbers: one row, two problems.
    if (i == 1) {
      r.title = std::string(70, 'x');
      r.price = "-1";
    }
    rows += AssemblePackageRow(r, p.layout, "h")->text;
  }
  ASSERT_TRUE(WritePackageFile(rows, p.layout, p.csv()).ok);
  const PackageCheck check = CheckPackageFile(p.csv(), {});
  EXPECT_EQ(check.rows, 3u);
  EXPECT_EQ(check.rowsWithProblems, 1u);
  ASSERT_EQ(check.problems.size(), 2u) << Lines(check.problems);
  EXPECT_EQ(check.problems[0].row, 1u);
  EXPECT_EQ(check.problems[0].text, "第5行 宝贝ID：2 标题超过60字节（70 字节）");
  EXPECT_EQ(check.problems[1].text, "第5行 宝贝ID：2 宝贝价格不是正数：-1");
  EXPECT_EQ(PackageCheckSummary(check), "共 3 行，1 行有问题，2 个问题");
}

TEST(PackageCheckTest, AFileThatIsNoPackageIsUnreadable) {
  TempDir dir;
  test::WriteFileBytes(dir / "list.txt", "标题\t价格\r\n");
  const PackageCheck notPackage = CheckPackageFile(dir / "list.txt", {});
  EXPECT_EQ(notPackage.failure, PackageReadFailure::NotAPackage);
  // No problem in a row is needed for this: a file that cannot be read as a package must not pass
  // as clean.
  EXPECT_FALSE(notPackage.clean());
  // With no rows to count, the summary is just the error text.
  EXPECT_EQ(PackageCheckSummary(notPackage), notPackage.error);
  EXPECT_EQ(CheckPackageFile(dir / "none.csv", {}).failure, PackageReadFailure::Unreadable);
}

TEST(PackageCheckTest, TitlesCountCharactersGbkLacksAsTwoBytes) {
  struct Case {
    const char* title;
    PackageLayout layout;
    std::size_t bytes;
  };
  // In the current layout, a reference to a character that GBK lacks counts as two bytes:
  // a&#8482;b is 1 + 2 + 1 = 4. In 5.X the same seven characters stay as written, giving 1 + 7 + 1
  // = 9. GBK does have character 20013, so its reference counts in full even in the current
  // layout: 1 + 8 + 1 = 10.
  const Case cases[] = {
      {"abc", PackageLayout::V5X, 3},
      {"中文", PackageLayout::Current, 4},
      {"a&#8482;b", PackageLayout::Current, 4},
      {"a&#8482;b", PackageLayout::V5X, 9},        // shown as it is written
      {"a&#20013;b", PackageLayout::Current, 10},  // GBK has the character: text of its own
      {"a&yen;", PackageLayout::Current, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleBytes(c.title, c.layout), c.bytes) << c.title;
}

TEST(PackageCheckTest, PictureAndSkuCellsAreTakenApart) {
  // An entry reads name:kind:position:property, then "|" and an address that may be empty. The
  // property of the third entry has a colon of its own, and so does the address of the second, so
  // colons do not always separate fields.
  const std::vector<PackagePicture> pictures =
      PackagePictures("aa:1:0:|;bb:1:1:|https://img.example/b.jpg;cc:2:0:1627207:28320|;");
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_TRUE(pictures[0].main);
  EXPECT_EQ(pictures[1].address, "https://img.example/b.jpg");
  EXPECT_TRUE(pictures[1].main);
  EXPECT_FALSE(pictures[2].main);
  EXPECT_EQ(pictures[2].name, "cc");

  // The SKU code may be empty; the list may end in one ";" or two.
  for (const std::string cell : {"399:10::1627207:28320;20509:28316;5:2:X1:1627207:28321;",
                                 "399:10::1627207:28320;20509:28316;5:2:X1:1627207:28321;;"}) {
    // The ";" separates the pairs of a path as well as the SKUs: 20509:28316 continues the first
    // SKU, while 5:2:X1:1627207:28321 starts the second.
    const std::vector<PackageSku> skus = PackageSkus(cell);
    ASSERT_EQ(skus.size(), 2u) << cell;
    EXPECT_EQ(skus[0].price, "399");
    EXPECT_EQ(skus[0].stock, "10");
    EXPECT_EQ(skus[0].path,
              (std::vector<std::pair<std::string, std::string>>{{"1627207", "28320"}, {"20509", "28316"}}));
    EXPECT_EQ(skus[1].code, "X1");
  }
  EXPECT_TRUE(PackageSkus("").empty());
  // A lone separator must not produce an empty SKU.
  EXPECT_TRUE(PackageSkus(";").empty());

  // Attribute names match in any case and with either kind of quote, and background counts as well
  // as src. data-src is passed over even though it ends in "src". In the mobile form the path is
  // the text inside img, and the results keep the order of the text.
  EXPECT_EQ(ReferencedPictures("<img SRC=\"a.jpg\"><td background='b.gif'><img data-src=\"no\">"
                               "<wapDesc><img>c.png</img><txt>x</txt></wapDesc>"),
            (std::vector<std::string>{"a.jpg", "b.gif", "c.png"}));
}

}  // namespace
}  // namespace jhc
