/*
 * Tests a file lock that one object holds at a time, and that a lock held elsewhere is told apart
 * from a lock file that cannot be opened.
 */
#include "io/file_lock.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

TEST(FileLock, OneHolderAtATimeAndTheLockGoesWithIt) {
  test::TempDir dir;
  const auto file = dir / "app.lock";
  // The optional lets the test destroy the holder with reset(), which must free the lock for
  // second.
  std::optional<FileLock> first(std::in_place);
  ASSERT_TRUE(first->take(file));
  EXPECT_TRUE(first->held());
  EXPECT_TRUE(first->take(file)) << "a lock already held stays held";

  FileLock second;
  // Both objects live in one process, so the lock belongs to the FileLock object and not to the
  // process.
  const FileOutcome refused = second.take(file);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().heldElsewhere());
  EXPECT_EQ(refused.error().operation, FileOperation::Lock);
  EXPECT_EQ(refused.error().path, file);
  EXPECT_FALSE(second.held());

  first.reset();
  EXPECT_TRUE(second.take(file));
  EXPECT_TRUE(second.held());
}

TEST(FileLock, AFileThatCannotBeMadeIsNoHolderElsewhere) {
  test::TempDir dir;
  FileLock lock;
  const FileOutcome missing = lock.take(dir / "missing" / "app.lock");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().heldElsewhere());
  EXPECT_EQ(missing.error().operation, FileOperation::Open);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace jhc
