#pragma once
// --check-package FILE.csv: the package check on the terminal, one line per
// problem on standard output and a closing summary; no start-up
// configuration, no network.
#include <string>

#include "cli/cli_console.hpp"
#include "cli/cli_options.hpp"

namespace jhc {

inline constexpr int kExitPackageClean = 0;
inline constexpr int kExitPackageProblems = 5;  // the check found problems
inline constexpr int kExitPackageUnreadable = 2;

// Checks the package options.checkPackage names (--portable-folder tells
// the Windows folder it is made for) and gives the exit code.
int RunPackageCheck(const CliOptions& options, CliConsole& console);

// The English closing line: "checked N rows: no problems" or "checked N
// rows: M with problems, K problems".
std::string PackageCheckTotals(std::size_t rows, std::size_t rowsWithProblems, std::size_t problems);

}  // namespace jhc
