// Row assembly over hostile values in the three layouts, with the end-of-run
// cleaning of the descriptions: the package file text reads back with a
// strict CSV reader as the header and one row per record, each of 46 (4.X),
// 49 (5.X) or 67 (current) cells, every plain value in its own cell and no
// cell touched by the cleaning but the description.
#include <cstdint>
#include <string>

#include "collect/item_description.hpp"
#include "collect/package_cleaning.hpp"
#include "package/package_row.hpp"
#include "support/fuzz_support.hpp"
#include "support/package_check.hpp"
#include "text/replace_many.hpp"

using namespace jhc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 20);
  const unsigned bits = parts[0].empty() ? 0u : static_cast<unsigned char>(parts[0][0]);
  // A second byte picks the current layout over 5.X; inputs of one byte keep
  // the choice they always had.
  const unsigned more = parts[0].size() > 1 ? static_cast<unsigned char>(parts[0][1]) : 0u;
  const PackageLayout layout = (bits & 1)   ? PackageLayout::V4X
                               : (more & 1) ? PackageLayout::Current
                                            : PackageLayout::V5X;

  // Two records, so that one row's values cannot spill into the next.
  std::vector<ItemRecord> records(2);
  for (std::size_t k = 0; k < records.size(); ++k) {
    ItemRecord& r = records[k];
    const std::size_t base = k == 0 ? 1 : 2;
    auto part = [&](std::size_t i) -> const std::string& { return parts[(base + i) % parts.size()]; };
    r.title = part(0).empty() ? std::string("t") : part(0);
    r.itemId = part(1);
    r.cid = part(2);
    r.province = part(3);
    r.city = part(4);
    r.price = part(5);
    r.quantity = part(6);
    r.cateProps = part(7);
    r.propAlias = part(8);
    r.inputPids = part(9);
    r.inputValues = part(10);
    r.skuProps = part(11);
    // The description reaches the row the way the pipeline gives it: its
    // double quotes doubled, then its addresses normalised.
    r.description = NormaliseDescription(ReplaceMany(part(12), {{"\"", "\"\""}}));
    r.subtitle = part(13);
    r.wirelessDesc = NormaliseWirelessDescription(part(14));
    r.pictureList = part(15);
    r.foodParams = part(16);
  }

  std::vector<PackageRow> rows;
  for (const ItemRecord& r : records) {
    std::optional<PackageRow> row = AssemblePackageRow(r, layout, "mall.example.test");
    fuzz::Check(row.has_value(), "a record with a title gave no row");
    fuzz::Check(row->descriptionOffset != std::string::npos, "a row that does not know its description cell");
    rows.push_back(std::move(*row));
  }
  fuzz::CheckPackageText(PackageFileText(JoinRows(rows), layout), records, layout);

  // The cleaning the run applies before writing, as the options choose it.
  const bool tables = bits & 2;
  const int links = static_cast<int>((bits >> 2) % 3);
  if (tables) RemovePromotionTables(rows);
  if (links == 1) RemoveLinks(rows);
  if (links == 2) ReplaceLinks(rows, parts[19]);
  if (tables || links != 0)
    fuzz::CheckPackageText(PackageFileText(JoinRows(rows), layout), records, layout, fuzz::DescriptionCell::Cleaned);

  ItemRecord untitled = records[0];
  untitled.title.clear();
  fuzz::Check(!AssemblePackageRow(untitled, layout, "mall.example.test"), "a record without a title gave a row");
  return 0;
}
