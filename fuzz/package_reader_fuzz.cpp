// The package reader and check over hostile bytes, and over packages the
// writer made of hostile values: any file is read without a crash, every
// problem names a row the file has; a written package reads back as the
// header and two rows of the layout's cells, without flaws, each plain value
// in its own cell as it was given.
#include <cstdint>
#include <string>

#include "package/package_check.hpp"
#include "package/package_reader.hpp"
#include "package/package_row.hpp"
#include "support/fuzz_support.hpp"
#include "support/package_check.hpp"
#include "text/codepage.hpp"

using namespace jhc;

namespace {

// A value the layout carries through unchanged (as the row fuzzer's check has it).
bool Plain(const std::string& value, PackageLayout layout) {
  // In every layout, malformed GBK, a zero byte or the kGatheredQuote text disqualifies a value.
  if (!fuzz::WellFormedGbk(value) || value.find('\0') != std::string::npos ||
      value.find(kGatheredQuote) != std::string::npos)
    return false;
  // Current alone adds a round trip: a value whose GBK bytes come back from UTF-8 changed is not
  // plain there, so its cell is not compared.
  return layout != PackageLayout::Current || Utf8ToGbk(GbkToUtf8(value)) == value;
}

// Runs on the raw input and again on the written package, so it may assume nothing about the
// bytes. A refusal must carry a reason and no file, and ends the check before read.file is
// dereferenced.
void CheckAnyFile(std::string_view bytes) {
  const PackageRead read = ParsePackageBytes(bytes);
  if (!read.ok()) {
    fuzz::Check(!read.error.empty() && !read.file, "a refusal without its reason");
    return;
  }
  const PackageFile& file = *read.file;
  std::size_t line = 0;
  for (const PackageFileRow& row : file.rows) {
    fuzz::Check(row.line > line, "rows out of the order of their lines");
    line = row.line;
    fuzz::Check(!row.cells.empty(), "a row without a cell");
  }
  const PackageCheck check = CheckPackage(file, PackagePlace("/nonexistent-jhc-fuzz/p.csv"), {});
  fuzz::Check(check.rows == file.rows.size(), "the check counted other rows");
  // A problem's row is a zero-based index into file.rows: with two rows, 0 and 1 pass and 2 fails.
  for (const PackageProblem& problem : check.problems) {
    fuzz::Check(problem.row < file.rows.size(), "a problem of a row the file does not have");
    // rfind with position 0 can match only at the start, so this is a prefix test. The text must
    // also be longer than the bare problem it wraps.
    fuzz::Check(problem.text.rfind("第", 0) == 0 && problem.text.size() > problem.what.size(),
                "a problem line without its row");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAnyFile(std::string_view(reinterpret_cast<const char*>(data), size));

  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 8);
  const unsigned bits = parts[0].empty() ? 0u : static_cast<unsigned char>(parts[0][0]);
  // Bit 0 wins over bit 1: a first byte of 3 gives V4X, 2 gives Current and 0, or an empty first
  // part, gives V5X.
  const PackageLayout layout = (bits & 1)   ? PackageLayout::V4X
                               : (bits & 2) ? PackageLayout::Current
                                            : PackageLayout::V5X;
  std::vector<ItemRecord> records(2);
  std::string gathered;
  for (std::size_t k = 0; k < records.size(); ++k) {
    ItemRecord& r = records[k];
    // The second record is shifted by one part, so neighbouring rows differ when the parts do.
    // With 8 parts, record 0 takes parts 1 to 7, and record 1 takes 2 to 7 and then wraps to part
    // 0 for its picture list.
    auto part = [&](std::size_t i) -> const std::string& { return parts[(1 + k + i) % parts.size()]; };
    // A record without a title gives no row, and the result is dereferenced below without a test,
    // so an empty title becomes "t".
    r.title = part(0).empty() ? std::string("t") : part(0);
    r.itemId = part(1);
    r.price = part(2);
    r.cateProps = part(3);
    r.skuProps = part(4);
    r.description = part(5);
    r.pictureList = part(6);
    gathered += AssemblePackageRow(r, layout, "mall.example.test")->text;
  }
  const std::string bytes = PackageFileText(gathered, layout);
  CheckAnyFile(bytes);
  const PackageRead read = ParsePackageBytes(bytes);
  // Check aborts on failure, so read.file may be dereferenced after this line. The row count check
  // below likewise guards file.rows[k].
  fuzz::Check(read.ok(), "a written package is not read");
  const PackageFile& file = *read.file;
  fuzz::Check(file.layout == layout, "a written package read as another layout");
  fuzz::Check(file.columns.size() == PackageCellCount(layout), "the header has other columns");
  fuzz::Check(file.rows.size() == records.size(), "a written package read as other rows");
  for (std::size_t k = 0; k < records.size(); ++k) {
    const PackageFileRow& row = file.rows[k];
    fuzz::Check(row.cells.size() == PackageCellCount(layout), "a row read with other cells");
    fuzz::Check(!row.flaws.strayQuote && !row.flaws.unclosedCell, "a written row read with a quoting flaw");
    const ItemRecord& r = records[k];
    // Cells are looked up by column name, not position. Values that are not plain skip this
    // comparison, but their rows must still have passed the cell count and quoting checks above.
    for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"title", r.title},
                                     {"num_id", r.itemId},
                                     {"price", r.price},
                                     {"cateProps", r.cateProps},
                                     {"picture", r.pictureList}}) {
      if (Plain(value, layout)) fuzz::Check(file.cell(row, key) == value, "a plain value read back otherwise");
    }
  }
  return 0;
}
