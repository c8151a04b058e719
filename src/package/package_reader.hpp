#pragma once
// Reading a Taobao Assistant import file back: ours or any other program's,
// in the 4.X, 5.X or current layout. The layout is told by the file itself:
// a UTF-16LE byte-order mark is the current layout (TAB-separated), a first
// line "version 1.00" the 5.X layout, a first line of column names the 4.X
// layout (both GBK and comma-separated).
//
// Cells follow the quoting the writer uses: a cell that starts with a double
// quote runs to the next lone double quote, a doubled one inside standing for
// one, line breaks inside belonging to the cell; any other cell runs to the
// separator or the line end as it is. Cells come back as GBK text; from the
// current layout a character GBK lacks comes back as "&#N;" (the yen sign as
// "&yen;"), the form the core carries such characters in
// (text/carried_characters.hpp), and the euro sign as the byte 0x80.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/package_layout.hpp"

namespace jhc {

// What a row of the file holds besides its cells, when it is not as the
// writer makes rows.
struct PackageRowFlaws {
  // Cells that held bytes the layout's encoding has no character for (a byte
  // that starts no GBK character, a lone UTF-16 surrogate) or a zero
  // character; such bytes are left out of the cell.
  std::vector<std::size_t> unencodableCells;
  bool strayQuote = false;    // text after a closing quote before the separator
  bool unclosedCell = false;  // the file ends inside a quoted cell
  bool any() const { return !unencodableCells.empty() || strayQuote || unclosedCell; }
};

struct PackageFileRow {
  std::size_t line = 0;  // 1-based line of the file on which the row starts
  std::vector<std::string> cells;
  PackageRowFlaws flaws;
};

struct PackageColumn {
  std::string key;   // "title", "cid", ... (the 4.X layout has none of its own: see below)
  std::string name;  // the Chinese column name, "宝贝名称", ...
};

struct PackageFile {
  PackageLayout layout = PackageLayout::V5X;
  char separator = ',';
  std::vector<PackageColumn> columns;
  std::vector<PackageFileRow> rows;

  // The position of the column with this key, or nothing.
  std::optional<std::size_t> column(std::string_view key) const;
  // The cell of the row under the key; empty when the file has no such
  // column or the row is shorter.
  std::string_view cell(const PackageFileRow& row, std::string_view key) const;
};

enum class PackageReadFailure {
  None,
  Unreadable,   // the file cannot be opened or read, or is larger than any package
  NotAPackage,  // no header of the three layouts
};

struct PackageRead {
  PackageReadFailure failure = PackageReadFailure::None;
  std::string error;  // GBK, names the file; empty when read
  std::optional<PackageFile> file;
  bool ok() const { return failure == PackageReadFailure::None; }
};

// The largest file taken as a package.
inline constexpr std::size_t kPackageFileMaxBytes = std::size_t{1024} * 1024 * 1024;

PackageRead ReadPackageFile(const std::filesystem::path& csv);
// The same for the file's bytes; the error names the file as "name".
PackageRead ParsePackageBytes(std::string_view bytes, std::string_view name = "数据包");

// The key the 4.X layout's column name stands for: the 5.X key of the same
// column where 5.X has one ("宝贝名称" -> "title"), a name of ours for the
// columns only 4.X has ("宝贝链接" -> "item_link"); the name itself for a
// name the layout does not know.
std::string FourXColumnKey(std::string_view name);

}  // namespace jhc
