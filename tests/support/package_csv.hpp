#pragma once
// Reads a data package back with an independent reader (Python's csv module
// with the gbk codec), for package tests.
#include <filesystem>
#include <string>
#include <vector>

namespace jhc::test {

struct ParsedCsv {
  bool ok = false;
  std::string error;                           // the reader's complaint when !ok
  std::vector<std::vector<std::string>> rows;  // GBK cells
};

ParsedCsv ReadPackageWithPython(const std::filesystem::path& csv);

}  // namespace jhc::test
