// Packages of every catalogue item, written by real runs in each layout, read
// back by our reader and by Python's csv module: the same cells, every row.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <vector>

#include "package/package_check.hpp"
#include "package/package_reader.hpp"
#include "package/package_row.hpp"
#include "support/collect_catalogue_package.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

// A cell with every carried character in one form ("&#N;"): our reader
// gives the yen sign as "&yen;", as the core carries it; the independent
// reader prints every character GBK lacks by its number.
std::string OneForm(std::string_view cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size();) {
    if (const CarriedCharacter c = CarriedAt(cell, i); c.length > 0) {
      out += "&#" + std::to_string(static_cast<unsigned long>(c.codePoint)) + ";";
      i += c.length;
      continue;
    }
    const std::size_t n = GbkCharLength(cell, i);
    out.append(cell.substr(i, n));
    i += n;
  }
  return out;
}

TEST(PackageReaderMarket, EveryCatalogueItemReadsBackInEveryLayout) {
  // Listener threads enough for five workers' requests and pictures under
  // way together in each of the three runs, so the marketplace is never what
  // a run waits for.
  test::SampleMarket market({"--threads", "192"});
  constexpr PackageLayout kLayouts[] = {PackageLayout::V4X, PackageLayout::V5X, PackageLayout::Current};
  // The three runs go at once: each waits mostly for the catalogue's slow answers.
  test::TempDir dirs[3];
  std::vector<std::future<test::CataloguePackage>> runs;
  for (int i = 0; i < 3; ++i)
    runs.push_back(std::async(std::launch::async, [&market, &dirs, &kLayouts, i] {
      return test::CollectCataloguePackage(market, kLayouts[i], dirs[i].path());
    }));
  for (int i = 0; i < 3; ++i) {
    const PackageLayout layout = kLayouts[i];
    SCOPED_TRACE(static_cast<int>(layout));
    const test::CataloguePackage package = runs[static_cast<std::size_t>(i)].get();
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
      std::vector<std::string> cells = row.cells;
      std::vector<std::string> printed = python.rows[header + r];
      if (layout == PackageLayout::Current) {
        for (std::string& cell : cells) cell = OneForm(cell);
        for (std::string& cell : printed) cell = OneForm(cell);
      }
      EXPECT_EQ(cells, printed) << "row " << r;
      EXPECT_FALSE(row.flaws.any()) << "row " << r;
      const std::string id(file.cell(row, "num_id"));
      EXPECT_EQ(ids.count(id), 1u) << id;
      EXPECT_TRUE(seen.insert(id).second) << id;
      EXPECT_FALSE(file.cell(row, "title").empty());
    }

    // The check raises no false alarm over our own rows: nothing a run
    // writes is missing, empty or malformed, every picture is one Taobao
    // takes and every property pair has its ids. What the catalogue's items
    // carry on purpose and no run mends is named: a title over 60 bytes
    // (there is an option to cut it) and an item without main pictures.
    const PackageCheck check = CheckPackage(file, PackagePlace(package.csv), {});
    EXPECT_EQ(check.rows, file.rows.size());
    const std::set<PackageProblemKind> carried = {PackageProblemKind::TitleTooLong, PackageProblemKind::NoMainPicture};
    std::set<PackageProblemKind> named;
    for (const PackageProblem& p : check.problems) {
      EXPECT_EQ(carried.count(p.kind), 1u) << GbkToUtf8(p.text);
      named.insert(p.kind);
      EXPECT_NE(p.text.find("宝贝ID：" + std::string(file.cell(file.rows.at(p.row), "num_id")) + " "),
                std::string::npos)
          << GbkToUtf8(p.text);
    }
    EXPECT_EQ(named, carried);
  }
}

}  // namespace
}  // namespace jhc
