#include "settings/data_folder_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

// One holder per folder, in this process or another, until it goes; other
// folders are free; a folder where no lock file can be made holds nothing.
TEST(DataFolderLockTest, OneHolderPerFolderUntilItGoes) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  auto other = std::make_unique<DataFolderLock>();
  ASSERT_EQ(other->take(dir / "a"), DataFolderLockResult::Held);
  EXPECT_TRUE(other->held());

  DataFolderLock second;
  EXPECT_EQ(second.take(dir / "a"), DataFolderLockResult::InUse);
  EXPECT_FALSE(second.held());
  DataFolderLock elsewhere;
  EXPECT_EQ(elsewhere.take(dir / "b"), DataFolderLockResult::Held);

  // Another process sees the folder in use too.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock lock;
    ::_exit(lock.take(dir / "a") == DataFolderLockResult::InUse ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  other.reset();
  EXPECT_EQ(second.take(dir / "a"), DataFolderLockResult::Held) << "free once its holder went";
  EXPECT_EQ(DataFolderLock().take(dir / "missing"), DataFolderLockResult::Failed);
}

// $XDG_RUNTIME_DIR for one test, given back after it.
class RuntimeDir {
 public:
  explicit RuntimeDir(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_old = old;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~RuntimeDir() {
    if (m_old)
      ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  RuntimeDir(const RuntimeDir&) = delete;
  RuntimeDir& operator=(const RuntimeDir&) = delete;

 private:
  std::optional<std::string> m_old;
};

// The hold lives in the user's runtime folder, keyed by the folder's real
// path: a folder that cannot hold a lock file (a read-only one, played by a
// folder under the lock file's name) is refused to a second holder all the
// same, also under another spelling of its path.
TEST(DataFolderLockTest, TheRuntimeFolderHoldsWhereTheDataFolderCannot) {
  test::TempDir dir;
  const RuntimeDir runtime(dir / "run");
  std::filesystem::create_directories(dir / "data" / kDataFolderLockFileName);
  std::filesystem::create_directory_symlink(dir / "data", dir / "link");
  EXPECT_EQ(DataFolderKey(dir / "link"), DataFolderKey(dir / "data"));
  EXPECT_EQ(DataFolderKey(dir / "data" / ".." / "data"), DataFolderKey(dir / "data"));
  EXPECT_NE(DataFolderKey(dir / "data"), DataFolderKey(dir / "run"));

  DataFolderLock first;
  ASSERT_EQ(first.take(dir / "data"), DataFolderLockResult::Held);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "run" / "juhuocang" / (DataFolderKey(dir / "data") + ".lock")));
  EXPECT_EQ(DataFolderLock().take(dir / "link"), DataFolderLockResult::InUse);
  EXPECT_EQ(DataFolderLock().take(dir / "data"), DataFolderLockResult::InUse);
}

// A holder that found no runtime folder (an older start, another session)
// locked the data folder itself: a holder with one meets it there.
TEST(DataFolderLockTest, TheDataFoldersOwnLockStillCounts) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  const int fd = ::open((dir / "data" / kDataFolderLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  {
    const RuntimeDir runtime(dir / "run");
    DataFolderLock lock;
    EXPECT_EQ(lock.take(dir / "data"), DataFolderLockResult::InUse);
    EXPECT_FALSE(lock.held()) << "the runtime lock is let go again";
    DataFolderLock after;
    ::close(fd);
    EXPECT_EQ(after.take(dir / "data"), DataFolderLockResult::Held);
  }
}

}  // namespace
}  // namespace jhc
