/*
 * Tests reading files with and without a size limit, and the process-wide set of limits. A table
 * of cases feeds one parameterised test, which builds the path, reads with the case's limit and
 * compares either the content or the full error. The two readers differ on failure: the limited
 * one empties the caller's buffer, while the unlimited one leaves it as it was.
 */
#include "io/read_limits.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "io/file_io.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

struct ReadCase {
  const char* name;
  std::string content;  // written to the file unless path is given
  const char* path;     // an existing special path instead of a file
  std::size_t limit;
  std::optional<FileOperation> failure;  // none: read whole
  std::errc code;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFileUpToTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFileUpToTest, ReadsWholeFilesWithinTheLimitOnly) {
  const ReadCase& c = GetParam();
  test::TempDir dir;
  std::filesystem::path path = c.path ? std::filesystem::path(c.path) : dir.path() / "f.bin";
  if (!c.path) test::WriteFileBytes(path, c.content);
  // The folder's path is known only once TempDir exists, so this case is picked out by its name,
  // which must stay in step with the table.
  if (std::string_view(c.name) == "Folder") path = dir.path();
  std::string bytes = "stale";
  const FileOutcome read = ReadFileUpTo(path, c.limit, bytes);
  ASSERT_EQ(read.ok(), !c.failure);
  if (c.failure) {
    EXPECT_EQ(read.error().operation, *c.failure);
    EXPECT_EQ(read.error().path, path);
    EXPECT_EQ(read.error().code, c.code);
    EXPECT_EQ(read.error().tooLarge(), c.code == std::errc::file_too_large);
  }
  EXPECT_EQ(bytes, c.failure ? std::string() : c.content);
}

const std::string kBig(std::size_t{200} * 1024, 'z');

// The limit is inclusive: 204800 bytes pass with a limit of 204800 and fail with 204799. /dev/zero
// never ends, so that read finishes only because it stops at the limit. The first case gives its
// length, 3, since the text would otherwise end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileUpToTest,
    ::testing::Values(
        ReadCase{"Small", std::string("a\0b", 3), nullptr, 10, std::nullopt, {}},
        ReadCase{"Empty", "", nullptr, 10, std::nullopt, {}},
        ReadCase{"ExactlyTheLimit", kBig, nullptr, kBig.size(), std::nullopt, {}},
        ReadCase{"OneByteOver", kBig, nullptr, kBig.size() - 1, FileOperation::Read, std::errc::file_too_large},
        ReadCase{"EndlessDevice", "", "/dev/zero", kMebibyte, FileOperation::Read, std::errc::file_too_large},
        ReadCase{"Missing", "", "/nonexistent/jhc-file", 10, FileOperation::Open, std::errc::no_such_file_or_directory},
        ReadCase{"Folder", "", nullptr, 10, FileOperation::Read, std::errc::is_a_directory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFile, ReadsAnySizeAndNamesWhatCannotBeRead) {
  test::TempDir dir;
  const std::string big(std::size_t{3} * 64 * 1024 + 7, 'q');
  test::WriteFileBytes(dir / "big.bin", big);
  std::string bytes = "stale";
  ASSERT_TRUE(ReadWholeFile(dir / "big.bin", bytes));
  EXPECT_EQ(bytes, big);
  const FileOutcome missing = ReadWholeFile(dir / "none.bin", bytes);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().operation, FileOperation::Open);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
  EXPECT_EQ(bytes, big) << "a failed read keeps what the caller had";
}

TEST(ReadLimits, TheProcessWideLimitsAreWhatWasLastSet) {
  // The limits are shared by the whole process, so they are put back for the tests that follow.
  const ReadLimits before = CurrentReadLimits();
  ReadLimits limits;
  limits.pageBytes = 123;
  limits.optionsFileBytes = 7;
  SetReadLimits(limits);
  EXPECT_EQ(CurrentReadLimits().pageBytes, 123U);
  EXPECT_EQ(CurrentReadLimits().optionsFileBytes, 7U);
  EXPECT_EQ(CurrentReadLimits().pictureBytes, limits.pictureBytes);
  SetReadLimits(before);
  EXPECT_EQ(CurrentReadLimits().pageBytes, before.pageBytes);
}

}  // namespace
}  // namespace jhc
