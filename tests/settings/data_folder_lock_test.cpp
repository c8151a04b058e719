#include "settings/data_folder_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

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

}  // namespace
}  // namespace jhc
