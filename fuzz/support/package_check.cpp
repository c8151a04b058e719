#include "support/package_check.hpp"

#include <optional>
#include <string>

#include "package/package_row.hpp"
#include "support/fuzz_support.hpp"
#include "text/carried_characters.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"

namespace jhc::fuzz {
namespace {

// A value the layout carries through unchanged: well-formed GBK without zero
// bytes and without the gathered-form quote. The current layout goes through
// UTF-16, where only GBK characters that have a Unicode character come back.
bool Plain(std::string_view value, PackageLayout layout) {
  if (!WellFormedGbk(value) || value.find('\0') != std::string_view::npos ||
      value.find(kGatheredQuote) != std::string_view::npos)
    return false;
  return layout != PackageLayout::Current || Utf8ToGbk(GbkToUtf8(value)) == value;
}

// The UTF-16LE text after the byte-order mark, as UTF-8; nothing when the
// mark is missing or a surrogate stands alone.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0 || bytes.substr(0, 2) != "\xFF\xFE") return std::nullopt;
  std::string out;
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  for (std::size_t i = 2; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// What a plain value reads back as; nothing for a value that the layout has
// to mend (stray bytes, "|*|").
// The UTF-16 layout writes each carried character as itself, which the
// harness's GBK reading of the file carries again (the yen sign by number).
std::string AsReadBack(std::string value, PackageLayout layout) {
  if (layout != PackageLayout::Current) return value;
  return Utf8ToGbk(Utf16LeToUtf8("\xFF\xFE" + GbkToUtf16LeResolved(value)).value_or(""));
}

std::optional<std::string> Expected(std::string_view value, PackageLayout layout) {
  if (!Plain(value, layout)) return std::nullopt;
  return AsReadBack(std::string(value), layout);
}

// A plain-text cell: the GBK layouts have no place for a character GBK lacks
// (carried as a reference) and leave it out; the UTF-16 layout holds it.
std::optional<std::string> ExpectedText(std::string_view value, PackageLayout layout) {
  return Expected(layout == PackageLayout::Current ? std::string(value) : WithoutCarriedCharacters(value), layout);
}

// Whether a food-safety text holds anything but empty values and the
// stand-in dates of missing ones ("100-01-...").
bool HasFoodSafetyData(std::string_view food) {
  for (std::size_t at = 0; at < food.size();) {
    std::size_t end = food.find(';', at);
    if (end == std::string_view::npos) end = food.size();
    const std::string_view entry = food.substr(at, end - at);
    const std::size_t colon = entry.find(':');
    const std::string_view value = colon == std::string_view::npos ? entry : entry.substr(colon + 1);
    if (!value.empty() && !value.starts_with("100-01-")) return true;
    at = end + 1;
  }
  return false;
}

std::string WithoutLast(std::string_view value, std::string_view closer) {
  if (value.ends_with(closer)) value.remove_suffix(closer.size());
  return std::string(value);
}

// The description arrives with its double quotes doubled; it reads back
// with each pair as one quote. A lone quote has no plain reading.
std::optional<std::string> ExpectedPaired(std::string_view description, PackageLayout layout) {
  if (!Plain(description, layout)) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < description.size(); ++i) {
    out += description[i];
    if (description[i] != '"') continue;
    if (i + 1 >= description.size() || description[i + 1] != '"') return std::nullopt;
    ++i;
  }
  return AsReadBack(std::move(out), layout);
}

struct Cell {
  std::size_t index;
  const char* name;
  std::optional<std::string> expected;
};

std::vector<Cell> ExpectedCells(const ItemRecord& r, PackageLayout layout, DescriptionCell description) {
  const auto expect = [layout](std::string_view value) { return ExpectedText(value, layout); };
  const auto expectPaired = [layout](std::string_view value) { return ExpectedPaired(value, layout); };
  const std::optional<std::string> desc =
      description == DescriptionCell::AsRecorded ? expectPaired(r.description) : std::nullopt;
  if (layout == PackageLayout::V4X) {
    return {{0, "title", expect(r.title)},
            {1, "cid", expect(r.cid)},
            {4, "province", expect(r.province)},
            {5, "city", expect(r.city)},
            {7, "price", expect(r.price)},
            {9, "quantity", expect(r.quantity)},
            {24, "description", desc},
            {26, "cateProps", expect(r.cateProps)},
            {35, "pictures", expect(r.pictureList)},
            {37, "skuProps", expect(r.skuProps)},
            {38, "inputPids", expect(r.inputPids)},
            {39, "inputValues", expect(r.inputValues)},
            {41, "propAlias", expect(r.propAlias + ";")},
            {43, "item number", expect(r.itemId)},
            {44, "numeric id", expect(r.itemId)}};
  }
  const bool current = layout == PackageLayout::Current;
  // The current export closes the SKU list with the last SKU's own ";",
  // writes entry lists without a closing ",", and leaves the mobile and
  // food-safety cells of an item without them empty.
  std::string skus = r.skuProps;
  std::string pids = r.inputPids;
  std::string values = r.inputValues;
  std::string food = r.foodParams;
  std::string wireless = r.wirelessDesc;
  if (current) {
    skus = skus == ";" ? std::string() : skus.ends_with(";;") ? WithoutLast(skus, ";") : skus;
    pids = WithoutLast(pids, ",");
    values = WithoutLast(values, ",");
    if (!HasFoodSafetyData(food)) food.clear();
    if (wireless == "<wapDesc></wapDesc>") wireless.clear();
  }
  return {{0, "title", expect(r.title)},
          {1, "cid", expect(r.cid)},
          {4, "province", expect(r.province)},
          {5, "city", expect(r.city)},
          {7, "price", expect(r.price)},
          {9, "quantity", expect(r.quantity)},
          {20, "description", desc},
          {21, "cateProps", expect(r.cateProps)},
          {28, "pictures", expect(r.pictureList)},
          {30, "skuProps", expect(skus)},
          {31, "inputPids", expect(pids)},
          {32, "inputValues", expect(values)},
          {34, "propAlias", expect(r.propAlias)},
          {36, "numeric id", expect(r.itemId)},
          {43, "food safety", expect(food)},
          // The current layout keeps the 5.X columns in their order up to here.
          // The mobile pages are joined as they are: their quotes are text.
          {current ? 53u : 47u, "wireless description", Expected(wireless, layout)},
          {current ? 57u : 48u, "subtitle", expect(r.subtitle)}};
}

}  // namespace

bool WellFormedGbk(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = GbkCharLength(text, i);
    // 0x80 is the euro sign of code page 936.
    if (n == 1 && static_cast<unsigned char>(text[i]) > 0x80) return false;
    i += n;
  }
  return true;
}

void CheckPackageText(std::string_view fileBytes, const std::vector<ItemRecord>& records, PackageLayout layout,
                      DescriptionCell description) {
  std::string decoded;
  if (layout == PackageLayout::Current) {
    const std::optional<std::string> utf8 = Utf16LeToUtf8(fileBytes);
    Check(utf8.has_value(), "the package is no UTF-16LE text behind its byte-order mark", fileBytes);
    Check(utf8->find('\0') == std::string::npos, "the package holds a zero character", *utf8);
    decoded = Utf8ToGbk(*utf8);
  }
  const std::string_view fileText = layout == PackageLayout::Current ? std::string_view(decoded) : fileBytes;
  Check(WellFormedGbk(fileText), "the package holds a byte that starts no GBK character", fileText);
  Check(fileText.find('\0') == std::string_view::npos, "the package holds a zero byte", fileText);
  const StrictCsv csv = ReadStrictCsv(fileText, layout == PackageLayout::Current ? '\t' : ',');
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
