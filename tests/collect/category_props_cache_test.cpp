#include "collect/category_props_cache.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

TEST(CategoryPropsCache, DigitsOnlyIdsNameFiles) {
  test::TempDir dir;
  CategoryPropsCache cache(dir.path() / "options");
  EXPECT_EQ(cache.read("50010850"), "");
  EXPECT_TRUE(cache.write("50010850", "{\"props\":[]}"));
  EXPECT_EQ(cache.read("50010850"), "{\"props\":[]}");
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "options" / "50010850.txt"), "{\"props\":[]}");
  // An empty answer is written too: the next item asks again.
  EXPECT_TRUE(cache.write("1", ""));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "options" / "1.txt"));
  EXPECT_EQ(cache.read("1"), "");
}

TEST(CategoryPropsCache, OtherIdsAreNeverFiles) {
  test::TempDir dir;
  CategoryPropsCache cache(dir.path() / "options");
  for (const char* id : {"", "../../etc/passwd", "12/34", "12a", "..", " 12"}) {
    EXPECT_FALSE(cache.fileFor(id).has_value()) << id;
    EXPECT_FALSE(cache.write(id, "x")) << id;
    EXPECT_EQ(cache.read(id), "") << id;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "options"));
}

TEST(CategoryPropsCache, WriteLeavesNoTemporaryFiles) {
  test::TempDir dir;
  CategoryPropsCache cache(dir.path());
  ASSERT_TRUE(cache.write("7", "first"));
  ASSERT_TRUE(cache.write("7", "second"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_EQ(cache.read("7"), "second");
}

}  // namespace
}  // namespace jhc
