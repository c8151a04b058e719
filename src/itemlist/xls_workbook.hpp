#pragma once
// A real Excel 97-2003 workbook (BIFF8 in a compound file) holding one sheet
// of text cells, for opening the item list in a spreadsheet program.
#include <cstddef>
#include <string>
#include <vector>

namespace jhc {

// The most rows a BIFF8 sheet holds.
inline constexpr std::size_t kXlsMaxRows = 65536;
inline constexpr std::size_t kXlsMaxColumns = 256;

struct XlsSheet {
  std::string name = "Sheet1";
  // Row 0 is the caption row; cells are GBK text. Every cell gets the text
  // number format "@"; cells below the captions also get shrink-to-fit off.
  std::vector<std::vector<std::string>> rows;
};

// The bytes of the .xls file. Rows past kXlsMaxRows and columns past
// kXlsMaxColumns are not written (the format has no room for them).
std::string BuildXlsWorkbook(const XlsSheet& sheet);

}  // namespace jhc
