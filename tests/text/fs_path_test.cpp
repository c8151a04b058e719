#include "text/fs_path.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct WriteCase {
  const char* name;
  Durability durability;
  TempFile temp;
};

const WriteCase kWriteCases[] = {
    {"unnamed, flushed", Durability::Flushed, TempFile::Unnamed},
    {"unnamed, deferred", Durability::Deferred, TempFile::Unnamed},
    {"named, flushed", Durability::Flushed, TempFile::Named},
    {"named, deferred", Durability::Deferred, TempFile::Named},
};

TEST(WriteFileAtomically, NewAndReplacedFilesHoldTheBytesAndNothingElseIsLeft) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto path = dir / "a.csv";
    ASSERT_TRUE(WriteFileAtomically(path, "first", c.durability, c.temp));
    EXPECT_EQ(test::ReadFileBytes(path), "first");
    ASSERT_TRUE(WriteFileAtomically(path, std::string(100000, 'x'), c.durability, c.temp));
    EXPECT_EQ(test::ReadFileBytes(path), std::string(100000, 'x'));
    ASSERT_TRUE(WriteFileAtomically(path, "", c.durability, c.temp));
    EXPECT_EQ(test::ReadFileBytes(path), "");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.csv"});
    // The umask decides the mode, as for any new file.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_write,
              std::filesystem::perms::none);
  }
}

TEST(WriteFileAtomically, FailuresLeaveNothingAndSayWhy) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "a.csv", "x", c.durability, c.temp));
    EXPECT_EQ(errno, ENOENT);
    std::filesystem::create_directories(dir / "taken.csv");
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(dir / "taken.csv", "x", c.durability, c.temp));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"taken.csv"});
  }
}

// A write killed half-way (here by the file-size limit, whose signal ends the
// process like kill -9 would) leaves no temporary file behind, and an
// existing file keeps its old content.
TEST(WriteFileAtomically, AKilledWriteLeavesNothingBehind) {
  test::TempDir dir;
  const auto path = dir / "pkg.csv";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{rlim_t{64} * 1024, rlim_t{64} * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteFileAtomically(path, std::string(1 << 20, 'n'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"pkg.csv"});
  EXPECT_EQ(test::ReadFileBytes(path), "old");
}

TEST(FlushFileSystemOf, FlushesAFolderAndRefusesWhatIsNone) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "p.tbi", "bytes", Durability::Deferred));
  EXPECT_TRUE(FlushFileSystemOf(dir.path()));
  EXPECT_FALSE(FlushFileSystemOf(dir / "p.tbi"));
  EXPECT_FALSE(FlushFileSystemOf(dir / "missing"));
}

}  // namespace
}  // namespace jhc
