#pragma once
// Reads a package file text back with the strict CSV reader and checks that
// it holds the layout's header and one row per record, each with the cells of
// the layout; cells whose values are plain text read back as those values.
#include <string_view>
#include <vector>

#include "package/item_record.hpp"
#include "package/package_layout.hpp"

namespace jhc::fuzz {

enum class DescriptionCell {
  AsRecorded,  // the description cell carries the record's description
  Cleaned,     // the end-of-run cleaning changed it: only its shape counts
};

// fileBytes as PackageFileText gives them: GBK, or UTF-16LE for the current
// layout.
void CheckPackageText(std::string_view fileBytes, const std::vector<ItemRecord>& records, PackageLayout layout,
                      DescriptionCell description = DescriptionCell::AsRecorded);

// True when every byte from 0x80 up is part of a two-byte GBK character.
bool WellFormedGbk(std::string_view text);

}  // namespace jhc::fuzz
