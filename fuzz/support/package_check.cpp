#include "support/package_check.hpp"

#include <string>

#include "package/package_row.hpp"
#include "support/fuzz_support.hpp"
#include "text/gbk.hpp"

namespace jhc::fuzz {
namespace {

std::string ReplaceMarkers(std::string_view value, std::string_view by) {
  std::string out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (value.compare(i, kGatheredQuote.size(), kGatheredQuote) == 0) {
      out += by;
      i += kGatheredQuote.size();
      continue;
    }
    const std::size_t n = GbkCharLength(value, i);
    out.append(value.substr(i, n));
    i += n;
  }
  return out;
}

struct Cell {
  std::size_t index;
  const char* name;
  std::string expected;
};

std::vector<Cell> ExpectedCells(const ItemRecord& r, int version) {
  if (version == kPackageVersion4) {
    return {{0, "title", ReadBackValue(r.title)},
            {1, "cid", ReadBackValue(r.cid)},
            {4, "province", ReadBackValue(r.province)},
            {5, "city", ReadBackValue(r.city)},
            {7, "price", ReadBackValue(r.price)},
            {9, "quantity", ReadBackValue(r.quantity)},
            {24, "description", ReadBackDescription(r.description)},
            {26, "cateProps", ReadBackValue(r.cateProps)},
            {35, "pictures", ReadBackValue(r.pictureList)},
            {37, "skuProps", ReadBackValue(r.skuProps)},
            {38, "inputPids", ReadBackValue(r.inputPids)},
            {39, "inputValues", ReadBackValue(r.inputValues)},
            {41, "propAlias", ReadBackValue(r.propAlias + ";")},
            {43, "item number", ReadBackValue(r.itemId)},
            {44, "numeric id", ReadBackValue(r.itemId)}};
  }
  return {{0, "title", ReadBackValue(r.title)},
          {1, "cid", ReadBackValue(r.cid)},
          {4, "province", ReadBackValue(r.province)},
          {5, "city", ReadBackValue(r.city)},
          {7, "price", ReadBackValue(r.price)},
          {9, "quantity", ReadBackValue(r.quantity)},
          {20, "description", ReadBackDescription(r.description)},
          {21, "cateProps", ReadBackValue(r.cateProps)},
          {28, "pictures", ReadBackValue(r.pictureList)},
          {30, "skuProps", ReadBackValue(r.skuProps)},
          {31, "inputPids", ReadBackValue(r.inputPids)},
          {32, "inputValues", ReadBackValue(r.inputValues)},
          {34, "propAlias", ReadBackValue(r.propAlias)},
          {36, "numeric id", ReadBackValue(r.itemId)},
          {43, "food safety", ReadBackValue(r.foodParams)},
          {47, "wireless description", ReadBackValue(r.wirelessDesc)},
          {48, "subtitle", ReadBackValue(r.subtitle)}};
}

}  // namespace

std::string ReadBackValue(std::string_view value) { return ReplaceMarkers(value, "\""); }

std::string ReadBackDescription(std::string_view description) {
  const std::string content = ReplaceMarkers(description, "\"\"");
  std::string out;
  for (std::size_t i = 0; i < content.size(); ++i) {
    out += content[i];
    if (content[i] == '"' && i + 1 < content.size() && content[i + 1] == '"') ++i;
  }
  return out;
}

void CheckPackageText(std::string_view fileText, const std::vector<ItemRecord>& records, int packageVersion) {
  const StrictCsv csv = ReadStrictCsv(fileText);
  Check(csv.ok(), "the package does not read as strict CSV: " + csv.error, fileText);
  const std::size_t headerRows = packageVersion == kPackageVersion4 ? 1 : 3;
  const std::size_t cells = PackageCellCount(packageVersion);
  Check(
      csv.rows.size() == headerRows + records.size(),
      "the package has " + std::to_string(csv.rows.size()) + " rows for " + std::to_string(records.size()) + " records",
      fileText);
  // The 5.X file opens with its version line, which is not a row of cells.
  for (std::size_t i = packageVersion == kPackageVersion4 ? 0 : 1; i < csv.rows.size(); ++i) {
    Check(csv.rows[i].size() == cells,
          "row " + std::to_string(i + 1) + " has " + std::to_string(csv.rows[i].size()) + " cells", fileText);
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::vector<std::string>& row = csv.rows[headerRows + r];
    for (const Cell& cell : ExpectedCells(records[r], packageVersion)) {
      Check(row[cell.index] == cell.expected,
            std::string("the ") + cell.name + " cell does not carry the record's value",
            row[cell.index] + " <> " + cell.expected);
    }
  }
}

}  // namespace jhc::fuzz
