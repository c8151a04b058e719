#include "cli/cli_package_check.hpp"

#include "package/package_check.hpp"
#include "settings/startup.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {

std::string PackageCheckTotals(std::size_t rows, std::size_t rowsWithProblems, std::size_t problems) {
  std::string text = "checked " + std::to_string(rows) + (rows == 1 ? " row: " : " rows: ");
  if (problems == 0) return text + "no problems";
  return text + std::to_string(rowsWithProblems) + " with problems, " + std::to_string(problems) +
         (problems == 1 ? " problem" : " problems");
}

int RunPackageCheck(const CliOptions& options, CliConsole& console) {
  PackageCheckOptions checkOptions;
  if (options.portableFolder) checkOptions.windowsFolder = Utf8ToGbk(*options.portableFolder);
  const PackageCheck check = CheckPackageFile(AbsoluteArgumentPath(*options.checkPackage), checkOptions);
  if (!check.readable()) {
    console.error("--check-package: " + check.error);
    return kExitPackageUnreadable;
  }
  for (const PackageProblem& problem : check.problems) console.result(problem.text);
  console.result(PackageCheckTotals(check.rows, check.rowsWithProblems, check.problems.size()));
  return check.clean() ? kExitPackageClean : kExitPackageProblems;
}

}  // namespace jhc
