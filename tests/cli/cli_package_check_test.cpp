// juhuocang-cli --check-package: the check of a package from a terminal,
// through the real program, without a start-up configuration.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_package_check.hpp"
#include "cli_process.hpp"
#include "package/package_row.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

// Used both in the row's picture list and as the name of the picture file; the two must agree for
// the row to point at a file that exists.
const std::string kPicture = "0123456789abcdef0123456789abcdef";

// The other process options keep their defaults. A run past the time limit comes back with exit
// code -1, which no test here expects.
test::CliProcessResult Check(const std::string& file) {
  test::CliProcessOptions options;
  options.arguments = {"--check-package", file};
  return test::RunCliProcess(options);
}

// A one-row package of the layout in dir/p.csv with its picture in dir/p/.
std::filesystem::path WriteOneRow(const test::TempDir& dir, PackageLayout layout, const std::string& title,
                                  const std::string& price) {
  // The fixed fields pass the check, as the clean cases show, so title and price alone decide the
  // outcome.
  ItemRecord r;
  r.itemId = "520000000001";
  r.title = title;
  r.cid = "50000671";
  r.price = price;
  r.quantity = "5";
  r.description = "<p>好</p>";
  r.pictureList = kPicture + ":1:0:|;";
  std::filesystem::create_directories(dir / "p");
  test::WriteFileBytes(dir / "p" / (kPicture + ".tbi"), std::string("\xFF\xD8\xFF\xE0", 4) + std::string(32, 'x'));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(WritePackageFile(AssemblePackageRow(r, layout, "h")->text, layout, dir / "p.csv").ok);
  return dir / "p.csv";
}

TEST(CliPackageCheck, LinesTotalsAndExitCodes) {
  struct Case {
    const char* what;
    PackageLayout layout;
    std::string title;
    std::string price;
    int exitCode;
    std::string out;  // UTF-8
  };
  // In the last case the title is 61 bytes, one over the limit of 60, and the price 0 is not
  // positive. One row thus gives two lines, and the totals count 1 row but 2 problems.
  const Case cases[] = {
      {"clean, current layout", PackageLayout::Current, "纯棉T恤", "59.00", 0, "checked 1 row: no problems\n"},
      {"clean, 4.X", PackageLayout::V4X, "纯棉T恤", "59.00", 0, "checked 1 row: no problems\n"},
      {"two problems, 5.X", PackageLayout::V5X, std::string(61, 'a'), "0", 5,
       GbkToUtf8("第4行 宝贝ID：520000000001 标题超过60字节（61 字节）\n"
                 "第4行 宝贝ID：520000000001 宝贝价格不是正数：0\n") +
           "checked 1 row: 1 with problems, 2 problems\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, since all of them write the same names.
    test::TempDir dir;
    const auto csv = WriteOneRow(dir, c.layout, c.title, c.price);
    const test::CliProcessResult run = Check(csv.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Holds for exit code 5 too: problems found in a package are results and go to standard
    // output.
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliPackageCheck, AFileThatCannotBeReadExitsTwoAndSaysWhy) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "list.txt", "标题\t价格\r\n");
  // Two kinds of unreadable: a file that exists but is no package, and one that was never created.
  for (const std::string& file : {(dir / "list.txt").string(), (dir / "none.csv").string()}) {
    const test::CliProcessResult run = Check(file);
    EXPECT_EQ(run.exitCode, kExitPackageUnreadable);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--check-package: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::filesystem::path(file).filename().string()), std::string::npos) << run.err;
  }
}

TEST(CliPackageCheck, TotalsSayRowsAndProblems) {
  EXPECT_EQ(PackageCheckTotals(0, 0, 0), "checked 0 rows: no problems");
  // The counts are rows, rows with problems, and problems. Three rows with one problem cannot come
  // from a real package; the numbers just show that each noun follows its own count.
  EXPECT_EQ(PackageCheckTotals(1000, 3, 1), "checked 1000 rows: 3 with problems, 1 problem");
}

}  // namespace
}  // namespace jhc
