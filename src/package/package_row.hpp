#pragma once
// One item as one row of a Taobao Assistant import file, in the 4.X (46
// cells) or 5.X (49 cells) layout, and the writing of the whole file.
//
// Rows are first gathered as text in which every double quote that belongs to
// the CSV syntax is the three characters "|*|" (so that cleaning passes over
// the gathered text can tell cell quotes from the doubled quotes inside a
// description). Writing turns every "|*|" back into a double quote.
//
// Whatever the scraped texts hold, every written row reads back with a
// standard CSV reader as exactly 46 or 49 cells carrying the record's values:
// literal double quotes inside quoted cells are doubled (the description
// arrives doubled already and is left alone), a literal "|*|" inside a value
// comes out as one double quote, and a bare cell whose value holds a comma, a
// double quote or a line break is quoted. Ordinary values are laid out
// exactly as the fixed layouts say.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "package/item_record.hpp"

namespace jhc {

// The applied packageVersion: 4 selects the 4.X layout, anything else 5.X.
inline constexpr int kPackageVersion4 = 4;
inline constexpr int kPackageVersion5 = 5;

inline constexpr std::size_t kPackageCells4 = 46;
inline constexpr std::size_t kPackageCells5 = 49;
std::size_t PackageCellCount(int packageVersion);

// The gathered-form quote: stands for each double quote of the CSV syntax.
inline constexpr std::string_view kGatheredQuote = "|*|";

// One row in the gathered form, ending in "\r\n".
struct PackageRow {
  std::string text;
};

// Lays the record out in the layout of packageVersion. mallItemHost is the
// MallItemHost endpoint setting (the 4.X item link cell). Nothing when the
// record has no title: such an item gives no row.
std::optional<PackageRow> AssemblePackageRow(const ItemRecord& record, int packageVersion,
                                             std::string_view mallItemHost);

// The header of the layout, "\r\n" included: one line for 4.X, three for 5.X.
std::string PackageHeader(int packageVersion);

// The whole file as GBK bytes: the header, then the gathered rows with every
// "|*|" turned into a double quote. No byte-order mark.
std::string PackageFileText(std::string_view gatheredRows, int packageVersion);

struct PackageWriteResult {
  bool ok = false;
  std::string error;  // GBK, names the file; empty when ok
};

// Writes PackageFileText to csvPath, replacing an existing file. The bytes go
// to a temporary name in the same folder first and are renamed into place, so
// a crash leaves either the old file or the whole new one. The folder must
// exist.
PackageWriteResult WritePackageFile(std::string_view gatheredRows, int packageVersion,
                                    const std::filesystem::path& csvPath);

}  // namespace jhc
