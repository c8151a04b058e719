#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_io.hpp"
#include "package/package_row.hpp"
#include "support/file_size_limit.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

// Rows of the gathered form, each its own line.
std::vector<std::string> Rows(int count, std::size_t bytes) {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) rows.push_back("\"row" + std::to_string(i) + std::string(bytes, 'x') + "\"\r\n");
  return rows;
}

// Under a file-size limit the rescued rows go to as many files as it needs,
// each a whole package under the limit, every row in exactly one of them;
// a row that alone is over the limit is said, and no file stays.
TEST(RescueParts, AFileSizeLimitSplitsTheRowsIntoWholePackages) {
  struct Case {
    const char* name;
    PackageLayout layout;
    std::size_t rowBytes;
    rlim_t limit;  // 0: none
    bool rescued;
    std::size_t files;
  };
  const std::size_t header5 = PackageFileText({}, PackageLayout::V5X).size();
  const std::size_t headerCurrent = PackageFileText({}, PackageLayout::Current).size();
  const Case cases[] = {
      {"no limit", PackageLayout::V5X, 1000, 0, true, 1},
      {"three rows a file", PackageLayout::V5X, 1000, header5 + 3 * 1010, true, 4},
      {"current layout, two rows a file", PackageLayout::Current, 1000, headerCurrent + 2 * 2020, true, 5},
      {"one row over the limit", PackageLayout::V5X, 5000, header5 + 1000, false, 0},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::vector<std::string> rows = Rows(10, c.rowBytes);
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    RescueWriteResult result;
    if (c.limit > 0) {
      const test::FileSizeLimit limit(c.limit);
      result = WriteRescuePackageFiles(views, c.layout, dir / "rescue");
    } else {
      result = WriteRescuePackageFiles(views, c.layout, dir / "rescue");
    }
    EXPECT_EQ(result.ok, c.rescued) << c.name << ": " << result.error;
    EXPECT_EQ(result.parts.size(), c.files) << c.name;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "rescue")) {
      ++files;
      if (c.limit > 0) {
        EXPECT_LE(entry.file_size(), c.limit) << c.name << " " << entry.path();
      }
    }
    EXPECT_EQ(files, c.files) << c.name;
    if (!c.rescued) {
      EXPECT_NE(result.error.find("超过文件大小限制"), std::string::npos) << c.name << ": " << result.error;
      continue;
    }
    // Every row once, in order, each file beginning with the header.
    std::string joined;
    for (const std::filesystem::path& part : result.parts) {
      std::string bytes;
      ASSERT_TRUE(ReadFileUpTo(part, std::size_t{1} << 24, bytes)) << part;
      const std::string header = PackageFileText({}, c.layout);
      ASSERT_EQ(bytes.compare(0, header.size(), header), 0) << c.name << " " << part;
      joined += bytes.substr(header.size());
    }
    std::string all;
    for (const std::string& row : rows) all += row;
    EXPECT_EQ(joined, PackageFileText(all, c.layout).substr(PackageFileText({}, c.layout).size())) << c.name;
    EXPECT_EQ(result.file, result.parts.front()) << c.name;
  }
}

}  // namespace
}  // namespace jhc
