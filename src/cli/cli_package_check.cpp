/*
 * Turns a package check into console lines and an exit code: one line per problem and then the
 * totals, or a single error line when the file cannot be read.
 */
#include "cli/cli_package_check.hpp"

#include "package/package_check.hpp"
#include "settings/startup.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/message_catalog.hpp"

namespace jhc {

std::string PackageCheckTotals(std::size_t rows, std::size_t rowsWithProblems, std::size_t problems) {
  // Singular and plural are whole phrases chosen by count: 3 rows, 1 of them with 2 problems, give
  // "checked 3 rows: 1 with problems, 2 problems".
  const std::string found =
      problems == 0 ? TrGbk("no problems")
                    : TrGbk(problems == 1 ? "%1 with problems, %2 problem" : "%1 with problems, %2 problems",
                            {std::to_string(rowsWithProblems), std::to_string(problems)});
  return TrGbk(rows == 1 ? "checked %1 row: %2" : "checked %1 rows: %2", {std::to_string(rows), found});
}

int RunPackageCheck(const CliOptions& options, CliConsole& console) {
  PackageCheckOptions checkOptions;
  if (options.portableFolder) checkOptions.windowsFolder = Utf8ToGbk(*options.portableFolder);
  // options.checkPackage must be set before this call, since it is dereferenced without a test.
  const PackageCheck check = CheckPackageFile(AbsoluteArgumentPath(*options.checkPackage), checkOptions);
  if (!check.readable()) {
    console.error(TrGbk("--check-package: %1", {check.error}));
    return kExitPackageUnreadable;
  }
  for (const PackageProblem& problem : check.problems) console.result(problem.text);
  console.result(PackageCheckTotals(check.rows, check.rowsWithProblems, check.problems.size()));
  return check.clean() ? kExitPackageClean : kExitPackageProblems;
}

}  // namespace jhc
