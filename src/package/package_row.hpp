#pragma once
// One item as one row of a Taobao Assistant import file, in the 4.X (46
// cells), 5.X (49 cells) or current (67 cells) layout, and the writing of the
// whole file. 4.X and 5.X are GBK and comma-separated; the current layout is
// UTF-16LE with a byte-order mark and TAB-separated, and carries every value
// of the 5.X row under the same key.
//
// Rows are first gathered as GBK text in which every double quote that
// belongs to the CSV syntax is the three characters "|*|" (so that cleaning
// passes over the gathered text can tell cell quotes from the doubled quotes
// inside a description). Writing turns every "|*|" back into a double quote.
//
// Whatever the scraped texts hold, every written row reads back with a
// standard CSV reader as exactly the layout's cells carrying the record's
// values: literal double quotes inside quoted cells are doubled (the
// description and the mobile description arrive with their quotes doubled
// already: only a lone quote among them gets its pair), a literal "|*|"
// inside a value comes out as one double quote, a byte that starts no GBK
// character is dropped, and a bare cell whose value holds the separator, a
// double quote or a line break is quoted. Ordinary values are laid out
// exactly as the fixed layouts say.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/item_record.hpp"
#include "package/package_layout.hpp"

namespace jhc {

inline constexpr std::size_t kPackageCells4 = 46;
inline constexpr std::size_t kPackageCells5 = 49;
inline constexpr std::size_t kPackageCellsCurrent = 67;
std::size_t PackageCellCount(PackageLayout layout);

// The gathered-form quote: stands for each double quote of the CSV syntax.
inline constexpr std::string_view kGatheredQuote = "|*|";

// One row in the gathered form, ending in "\r\n", and where its description
// cell lies, so that the end-of-run cleaning works on that cell alone.
struct PackageRow {
  std::string text;
  std::size_t descriptionOffset = std::string::npos;  // first byte inside the cell's quotes
  std::size_t descriptionLength = 0;                  // the content, closing quote excluded
  std::size_t descriptionCloserLength = 0;            // "|*|" or a plain double quote
};

// Lays the record out in the layout given. mallItemHost is the MallItemHost
// endpoint setting (the 4.X item link cell). Nothing when the record has no
// title: such an item gives no row.
std::optional<PackageRow> AssemblePackageRow(const ItemRecord& record, PackageLayout layout,
                                             std::string_view mallItemHost);

// The characters GBK lacks (carried as references) in the record's plain
// text cells, in order, each once: the GBK layouts leave them out of those
// cells (their HTML cells keep them as references).
std::vector<char32_t> PlainCellCarriedCharacters(const ItemRecord& record);

// The description as it stands in its cell (quotes doubled); empty for a row
// whose cell is not known.
std::string_view RowDescription(const PackageRow& row);
// Puts a description into the row's cell with the same safeguards as the
// assembly, so no cleaning can make the cell spill into the next one.
void ReplaceRowDescription(PackageRow& row, std::string_view description);

// The header of the layout as GBK text, "\r\n" included: one line for 4.X,
// three for 5.X and the current layout.
std::string PackageHeader(PackageLayout layout);

// The whole file as it goes to the disk: the header, then the gathered rows
// with every "|*|" turned into a double quote. GBK without a byte-order mark
// for 4.X and 5.X; for the current layout the same text as UTF-16LE after the
// byte-order mark FF FE.
std::string PackageFileText(std::string_view gatheredRows, PackageLayout layout);

struct PackageWriteResult {
  bool ok = false;
  std::string error;  // GBK, names the file; empty when ok
};

// Writes PackageFileText to csvPath, replacing an existing file. The bytes go
// to an unnamed file in the same folder first and are linked into place, so a
// crash leaves either the old file or the whole new one, and nothing else.
// The folder must exist. When pictureFolder is given, the pictures written
// there without a flush of their own reach the disk before the CSV appears.
PackageWriteResult WritePackageFile(std::string_view gatheredRows, PackageLayout layout,
                                    const std::filesystem::path& csvPath,
                                    const std::filesystem::path& pictureFolder = {});

struct RescueWriteResult {
  bool ok = false;
  std::filesystem::path file;  // csvN.csv in the rescue folder, when ok
  std::string error;           // GBK, names the folder; empty when ok
};

// Where the rows of a package that could not be written at its path go:
// rescueFolder/csvN.csv, N the first free number from 1, written as
// WritePackageFile writes (the folder is made when missing). The pictures
// stay in their folder, which the rows name.
RescueWriteResult WriteRescuePackageFile(std::string_view gatheredRows, PackageLayout layout,
                                         const std::filesystem::path& rescueFolder);

}  // namespace jhc
