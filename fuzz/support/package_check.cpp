#include "support/package_check.hpp"

#include <optional>
#include <string>

#include "package/package_row.hpp"
#include "support/fuzz_support.hpp"
#include "text/gbk.hpp"

namespace jhc::fuzz {
namespace {

// A value the layout carries through unchanged: well-formed GBK without zero
// bytes and without the gathered-form quote.
bool Plain(std::string_view value) {
  return WellFormedGbk(value) && value.find('\0') == std::string_view::npos &&
         value.find(kGatheredQuote) == std::string_view::npos;
}

// What a plain value reads back as; nothing for a value that the layout has
// to mend (stray bytes, "|*|").
std::optional<std::string> Expected(std::string_view value) {
  if (!Plain(value)) return std::nullopt;
  return std::string(value);
}

// The description (and the mobile one, whose pages stand two quotes apart)
// arrives with its double quotes doubled; it reads back with each pair as one
// quote. A lone quote has no plain reading.
std::optional<std::string> ExpectedPaired(std::string_view description) {
  if (!Plain(description)) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < description.size(); ++i) {
    out += description[i];
    if (description[i] != '"') continue;
    if (i + 1 >= description.size() || description[i + 1] != '"') return std::nullopt;
    ++i;
  }
  return out;
}

struct Cell {
  std::size_t index;
  const char* name;
  std::optional<std::string> expected;
};

std::vector<Cell> ExpectedCells(const ItemRecord& r, PackageLayout layout, DescriptionCell description) {
  const std::optional<std::string> desc =
      description == DescriptionCell::AsRecorded ? ExpectedPaired(r.description) : std::nullopt;
  if (layout == PackageLayout::V4X) {
    return {{0, "title", Expected(r.title)},
            {1, "cid", Expected(r.cid)},
            {4, "province", Expected(r.province)},
            {5, "city", Expected(r.city)},
            {7, "price", Expected(r.price)},
            {9, "quantity", Expected(r.quantity)},
            {24, "description", desc},
            {26, "cateProps", Expected(r.cateProps)},
            {35, "pictures", Expected(r.pictureList)},
            {37, "skuProps", Expected(r.skuProps)},
            {38, "inputPids", Expected(r.inputPids)},
            {39, "inputValues", Expected(r.inputValues)},
            {41, "propAlias", Expected(r.propAlias + ";")},
            {43, "item number", Expected(r.itemId)},
            {44, "numeric id", Expected(r.itemId)}};
  }
  return {{0, "title", Expected(r.title)},
          {1, "cid", Expected(r.cid)},
          {4, "province", Expected(r.province)},
          {5, "city", Expected(r.city)},
          {7, "price", Expected(r.price)},
          {9, "quantity", Expected(r.quantity)},
          {20, "description", desc},
          {21, "cateProps", Expected(r.cateProps)},
          {28, "pictures", Expected(r.pictureList)},
          {30, "skuProps", Expected(r.skuProps)},
          {31, "inputPids", Expected(r.inputPids)},
          {32, "inputValues", Expected(r.inputValues)},
          {34, "propAlias", Expected(r.propAlias)},
          {36, "numeric id", Expected(r.itemId)},
          {43, "food safety", Expected(r.foodParams)},
          {47, "wireless description", ExpectedPaired(r.wirelessDesc)},
          {48, "subtitle", Expected(r.subtitle)}};
}

}  // namespace

bool WellFormedGbk(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GbkCharLength(text, i);
    if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

void CheckPackageText(std::string_view fileText, const std::vector<ItemRecord>& records, PackageLayout layout,
                      DescriptionCell description) {
  Check(WellFormedGbk(fileText), "the package holds a byte that starts no GBK character", fileText);
  Check(fileText.find('\0') == std::string_view::npos, "the package holds a zero byte", fileText);
  const StrictCsv csv = ReadStrictCsv(fileText);
  Check(csv.ok(), "the package does not read as strict CSV: " + csv.error, fileText);
  const std::size_t headerRows = layout == PackageLayout::V4X ? 1 : 3;
  const std::size_t cells = PackageCellCount(layout);
  Check(
      csv.rows.size() == headerRows + records.size(),
      "the package has " + std::to_string(csv.rows.size()) + " rows for " + std::to_string(records.size()) + " records",
      fileText);
  // The 5.X file opens with its version line, which is not a row of cells.
  for (std::size_t i = layout == PackageLayout::V4X ? 0 : 1; i < csv.rows.size(); ++i) {
    Check(csv.rows[i].size() == cells,
          "row " + std::to_string(i + 1) + " has " + std::to_string(csv.rows[i].size()) + " cells", fileText);
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::vector<std::string>& row = csv.rows[headerRows + r];
    for (const Cell& cell : ExpectedCells(records[r], layout, description)) {
      if (!cell.expected) continue;
      Check(row[cell.index] == *cell.expected,
            std::string("the ") + cell.name + " cell does not carry the record's value",
            row[cell.index] + " <> " + *cell.expected);
    }
  }
}

}  // namespace jhc::fuzz
