#include "itemlist/item_list_file.hpp"

#include "text/gbk.hpp"

namespace jhc {

std::string FormatItemListFile(const std::vector<ItemRow>& rows) {
  // Lines are joined, so nothing follows the last one.
  std::string text;
  for (const ItemRow& row : rows) {
    if (&row != &rows.front()) text += "\r\n";
    text += row.title;
    text += "||";
    text += row.itemId;
    text += "||";
    text += row.price;
    text += "||";
    text += row.address;
  }
  return Trim(text);
}

std::vector<std::string> SplitItemListLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t sep = FindGbkFromBoundary(line, "||", start);
    if (sep == std::string_view::npos) break;
    fields.emplace_back(line.substr(start, sep - start));
    start = sep + 2;
  }
  if (start < line.size()) fields.emplace_back(line.substr(start));
  return fields;
}

std::vector<ItemRow> ParseItemListFile(std::string_view bytes) {
  std::vector<ItemRow> rows;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\0' && bytes[end] != '\x1A') ++end;
    std::string_view line = bytes.substr(start, end - start);
    if (end < bytes.size() && bytes[end] == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    std::vector<std::string> fields = SplitItemListLine(line);
    if (fields.size() != 4) continue;
    rows.push_back(ItemRow{std::move(fields[0]), std::move(fields[2]), std::move(fields[3]), std::move(fields[1])});
  }
  return rows;
}

}  // namespace jhc
