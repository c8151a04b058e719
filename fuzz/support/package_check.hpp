#pragma once
// Reads a package file text back with the strict CSV reader and checks that
// it holds the layout's header and one row per record, each with the cells of
// the layout carrying the record's values.
#include <string_view>
#include <vector>

#include "package/item_record.hpp"

namespace jhc::fuzz {

void CheckPackageText(std::string_view fileText, const std::vector<ItemRecord>& records, int packageVersion);

// What a cell reads back as for a value: every "|*|" of the value (at a
// character boundary) is one double quote.
std::string ReadBackValue(std::string_view value);
// The same for the description, whose double quotes arrive doubled.
std::string ReadBackDescription(std::string_view description);

}  // namespace jhc::fuzz
