#pragma once
// Reads a data package back with an independent reader (Python's csv module:
// GBK and commas for 4.X and 5.X, UTF-16 and TABs for the current layout),
// for package tests.
#include <filesystem>
#include <string>
#include <vector>

namespace jhc::test {

struct ParsedCsv {
  bool ok = false;
  std::string error;                           // the reader's complaint when !ok
  std::vector<std::vector<std::string>> rows;  // GBK cells
};

enum class PackageForm {
  GbkComma,  // 4.X and 5.X
  Utf16Tab,  // the current layout
};

ParsedCsv ReadPackageWithPython(const std::filesystem::path& csv, PackageForm form = PackageForm::GbkComma);

}  // namespace jhc::test
