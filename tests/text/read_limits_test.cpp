/*
 * Runs ReadFileUpTo over a table of contents, paths and limits, checking both the result code and
 * what is left in the output string. Each row becomes a test of its own, named after the row. A
 * row either gives content, which is written to a file in a fresh temporary folder, or names a
 * path that is used as it is.
 */
#include "text/read_limits.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

struct ReadCase {
  const char* name;
  std::string content;  // written to the file unless path is given
  const char* path;     // an existing special path instead of a file
  std::size_t limit;
  FileReadResult result;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadFileUpToTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFileUpToTest, ReadsWholeFilesWithinTheLimitOnly) {
  const ReadCase& c = GetParam();
  test::TempDir dir;
  std::filesystem::path path = c.path ? std::filesystem::path(c.path) : dir.path() / "f.bin";
  if (!c.path) test::WriteFileBytes(path, c.content);
  // This row is chosen by its name: path now means the folder itself, though f.bin was written
  // into it.
  if (std::string_view(c.name) == "Folder") path = dir.path();
  // The old text must be gone afterwards: replaced on Ok, emptied on every failure.
  std::string bytes = "stale";
  EXPECT_EQ(ReadFileUpTo(path, c.limit, bytes), c.result);
  EXPECT_EQ(bytes, c.result == FileReadResult::Ok ? c.content : std::string());
}

const std::string kBig(std::size_t{200} * 1024, 'z');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFileUpToTest,
    ::testing::Values(ReadCase{"Small", std::string("a\0b", 3), nullptr, 10, FileReadResult::Ok},
                      ReadCase{"Empty", "", nullptr, 10, FileReadResult::Ok},
                      ReadCase{"ExactlyTheLimit", kBig, nullptr, kBig.size(), FileReadResult::Ok},
                      ReadCase{"OneByteOver", kBig, nullptr, kBig.size() - 1, FileReadResult::TooLarge},
                      ReadCase{"EndlessDevice", "", "/dev/zero", kMebibyte, FileReadResult::TooLarge},
                      ReadCase{"Missing", "", "/nonexistent/jhc-file", 10, FileReadResult::Unreadable},
                      ReadCase{"Folder", "", nullptr, 10, FileReadResult::Unreadable}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jhc
