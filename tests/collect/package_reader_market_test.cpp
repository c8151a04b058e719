// Packages of every catalogue item, written by real runs in each layout, read
// back by our reader and by Python's csv module: the same cells, every row.
#include <gtest/gtest.h>

#include <set>

#include "package/package_check.hpp"
#include "package/package_reader.hpp"
#include "package/package_row.hpp"
#include "support/collect_catalogue_package.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

TEST(PackageReaderMarket, EveryCatalogueItemReadsBackInEveryLayout) {
  // Listener threads enough for five workers' requests and pictures under
  // way together, so the marketplace is never what the run waits for.
  test::SampleMarket market({"--threads", "64"});
  for (PackageLayout layout : {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current}) {
    SCOPED_TRACE(static_cast<int>(layout));
    test::TempDir dir;
    const test::CataloguePackage package = test::CollectCataloguePackage(market, layout, dir.path());
    ASSERT_GT(package.doneItems, 20) << GbkToUtf8(package.log);
    EXPECT_EQ(GbkToPath(package.packageFile), package.csv);

    const PackageRead read = ReadPackageFile(package.csv);
    ASSERT_TRUE(read.ok()) << GbkToUtf8(read.error);
    const PackageFile& file = *read.file;
    EXPECT_EQ(file.layout, layout);
    ASSERT_EQ(file.columns.size(), PackageCellCount(layout));
    ASSERT_EQ(static_cast<long>(file.rows.size()), package.doneItems);

    const test::ParsedCsv python = test::ReadPackageWithPython(
        package.csv, layout == PackageLayout::Current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
    ASSERT_TRUE(python.ok) << python.error;
    const std::size_t header = layout == PackageLayout::V4X ? 1 : 3;
    ASSERT_EQ(python.rows.size(), header + file.rows.size());
    if (layout != PackageLayout::V4X) {
      for (std::size_t c = 0; c < file.columns.size(); ++c) {
        EXPECT_EQ(file.columns[c].key, python.rows[1].at(c));
        EXPECT_EQ(file.columns[c].name, python.rows[2].at(c));
      }
    }
    const std::set<std::string> ids(package.itemIds.begin(), package.itemIds.end());
    std::set<std::string> seen;
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
      const PackageFileRow& row = file.rows[r];
      EXPECT_EQ(row.cells, python.rows[header + r]) << "row " << r;
      EXPECT_FALSE(row.flaws.any()) << "row " << r;
      const std::string id(file.cell(row, "num_id"));
      EXPECT_EQ(ids.count(id), 1u) << id;
      EXPECT_TRUE(seen.insert(id).second) << id;
      EXPECT_FALSE(file.cell(row, "title").empty());
    }

    // The check raises no false alarm over our own rows: nothing a run
    // writes is missing, empty or malformed. (What the catalogue's items
    // carry on purpose, such as pictures in formats Taobao refuses or an
    // item without main pictures, may be named.)
    const PackageCheck check = CheckPackage(file, PackagePlace(package.csv), {});
    EXPECT_EQ(check.rows, file.rows.size());
    const std::set<PackageProblemKind> carried = {PackageProblemKind::TitleTooLong, PackageProblemKind::NoMainPicture,
                                                  PackageProblemKind::PictureNotAccepted,
                                                  PackageProblemKind::PairWithoutId};
    for (const PackageProblem& p : check.problems) {
      EXPECT_EQ(carried.count(p.kind), 1u) << GbkToUtf8(p.text);
      EXPECT_NE(p.text.find("宝贝ID：" + std::string(file.cell(file.rows.at(p.row), "num_id")) + " "),
                std::string::npos)
          << GbkToUtf8(p.text);
    }
  }
}

}  // namespace
}  // namespace jhc
