#pragma once
// The list file: one item a line, "title||item number||price||address",
// GBK, lines joined by "\r\n" with nothing after the last one.
#include <string>
#include <string_view>
#include <vector>

#include "itemlist/item_list.hpp"

namespace jhc {

inline constexpr const char* kItemListFileFilter = "宝贝列表文件(*.txt)|*.txt";
inline constexpr const char* kItemListFileExtension = ".txt";

// The file text of the rows, trimmed as a whole.
std::string FormatItemListFile(const std::vector<ItemRow>& rows);
// The rows of a file: a line ends at a line feed, a zero byte or Ctrl-Z (a
// carriage return before the line feed is dropped); lines that do not give
// exactly four fields are skipped.
std::vector<ItemRow> ParseItemListFile(std::string_view bytes);
// The fields of one line cut at every "||"; an empty field at the very end
// does not count.
std::vector<std::string> SplitItemListLine(std::string_view line);

}  // namespace jhc
