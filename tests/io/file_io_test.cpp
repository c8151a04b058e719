/*
 * Tests writing, replacing and flushing files on a real file system, together with the error each
 * failure reports: the step that failed, the path the caller gave and the system's code. The
 * table-driven tests run atomic writes through the four pairings of flushed or deferred with
 * unnamed or named temporary files, since the result must be the same. Two tests lower the
 * file-size limit to cut a write short, once so that the write returns an error and once so that
 * the process dies. Folder listings afterwards show whether a temporary file stayed behind.
 */
#include "io/file_io.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

// Sorted because a directory iterator gives entries in no fixed order. Hidden names are listed
// too, so a leftover named temporary file would show.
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
    // The sizes go from 5 bytes to 100000 and then to 0, so a replacement that kept any tail of
    // the old content would fail.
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
    const FileOutcome noFolder = WriteFileAtomically(dir / "missing" / "a.csv", "x", c.durability, c.temp);
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().operation, FileOperation::Open);
    EXPECT_EQ(noFolder.error().path, dir / "missing" / "a.csv");
    EXPECT_EQ(noFolder.error().code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(noFolder.error().reason(), std::generic_category().message(ENOENT));
    // A folder at the target does not stop the data being written; the refusal comes when the
    // result is put in place, and the folder must survive it.
    std::filesystem::create_directories(dir / "taken.csv");
    const FileOutcome folderInTheWay = WriteFileAtomically(dir / "taken.csv", "x", c.durability, c.temp);
    ASSERT_FALSE(folderInTheWay);
    EXPECT_EQ(folderInTheWay.error().path, dir / "taken.csv");
    // The link or rename over a folder is refused, whichever way the write went.
    EXPECT_TRUE(folderInTheWay.error().operation == FileOperation::Link ||
                folderInTheWay.error().operation == FileOperation::Rename)
        << static_cast<int>(folderInTheWay.error().operation);
    EXPECT_TRUE(folderInTheWay.error().code == std::errc::is_a_directory ||
                folderInTheWay.error().code == std::errc::file_exists)
        << folderInTheWay.error().reason();
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"taken.csv"});
  }
}

TEST(WriteNewFile, WritesOnlyAFileThatIsNotThere) {
  test::TempDir dir;
  const auto path = dir / "run.log";
  ASSERT_TRUE(WriteNewFile(path, "lines"));
  EXPECT_EQ(test::ReadFileBytes(path), "lines");
  const FileOutcome again = WriteNewFile(path, "other");
  ASSERT_FALSE(again);
  // An existing file makes the open itself fail, before any byte is written, so the first content
  // stays.
  EXPECT_EQ(again.error().operation, FileOperation::Open);
  EXPECT_EQ(again.error().code, std::errc::file_exists);
  EXPECT_EQ(test::ReadFileBytes(path), "lines");
}

// Over the file-size limit with its signal ignored, write() fails with
// EFBIG half-way: the step told is the write, and no partial file stays.
TEST(FileWrites, AWriteCutShortIsToldAsTheWriteAndLeavesNoFile) {
  test::TempDir dir;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
  // write() return EFBIG instead.
  const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered, to 65536 bytes; an unprivileged process could not raise the
  // hard one again to restore it.
  rlimit limit{rlim_t{64} * 1024, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string big(1 << 20, 'n');
  const FileOutcome fresh = WriteNewFile(dir / "run.log", big);
  const FileOutcome atomic = WriteFileAtomically(dir / "pkg.csv", big);
  const FileOutcome named = WriteFileAtomically(dir / "pkg.csv", big, Durability::Flushed, TempFile::Named);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldSignal);
  // Checked only after the limit and the signal are restored, because a failed ASSERT leaves the
  // test at once and would skip the restoring.
  for (const FileOutcome* outcome : {&fresh, &atomic, &named}) {
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error().operation, FileOperation::Write);
    EXPECT_EQ(outcome->error().code, std::errc::file_too_large);
  }
  EXPECT_EQ(fresh.error().path, dir / "run.log");
  EXPECT_EQ(atomic.error().path, dir / "pkg.csv");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{});
}

// A write killed half-way (here by the file-size limit, whose signal ends the
// process like kill -9 would) leaves no temporary file behind, and an
// existing file keeps its old content.
TEST(WriteFileAtomically, AKilledWriteLeavesNothingBehind) {
  test::TempDir dir;
  const auto path = dir / "pkg.csv";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  // The limit and the signal are meant to kill the writer, so the write runs in a child process
  // and the test reads its fate from waitpid.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{rlim_t{64} * 1024, rlim_t{64} * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 1 MiB passes the 64 KiB limit, so the signal ends the child here. The exit after it is
    // reached only if that did not happen, and the WIFSIGNALED check then fails the test.
    static_cast<void>(WriteFileAtomically(path, std::string(1 << 20, 'n')));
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
  // A plain file is refused with not_a_directory although it exists, unlike in FlushFile, which
  // takes both files and folders.
  const FileOutcome file = FlushFileSystemOf(dir / "p.tbi");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().operation, FileOperation::Open);
  EXPECT_EQ(file.error().code, std::errc::not_a_directory);
  const FileOutcome missing = FlushFileSystemOf(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().path, dir / "missing");
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
}

TEST(FlushFile, FlushesFilesAndFoldersAndNamesWhatIsMissing) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "a.zip", "zip", Durability::Deferred));
  EXPECT_TRUE(FlushFile(dir / "a.zip"));
  EXPECT_TRUE(FlushFile(dir.path()));
  const FileOutcome missing = FlushFile(dir / "b.zip");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().operation, FileOperation::Open);
  EXPECT_EQ(missing.error().path, dir / "b.zip");
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace jhc
