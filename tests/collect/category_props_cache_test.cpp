#include "collect/category_props_cache.hpp"

#include <gtest/gtest.h>

#include "io/read_limits.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

const std::string kEmptyLists = R"({"cid":50010850,"props":[],"values":[]})";

TEST(CategoryPropsCache, DigitsOnlyIdsNameFiles) {
  test::TempDir dir;
  CategoryPropsCache cache(dir.path() / "options");
  EXPECT_EQ(cache.read("50010850"), "");
  EXPECT_TRUE(cache.write("50010850", kEmptyLists));
  EXPECT_EQ(cache.read("50010850"), kEmptyLists);
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "options" / "50010850.txt"), kEmptyLists);
}

// Only what parses as category definitions is kept, and a kept file that does
// not parse is as good as none: one bad answer must not spoil later runs.
TEST(CategoryPropsCache, OnlyDefinitionsAreKeptAndRead) {
  struct Case {
    const char* name;
    std::string answer;
    bool definitions;
  };
  const Case cases[] = {
      {"empty lists", kEmptyLists, true},
      {"entries",
       R"({"cid":1,"props":[{"name":"\u989c\u8272","parent_pid":0,"pid":1627207}],)"
       R"("values":[{"name_alias":"a\/b","pid":1,"sort_order":-1.5e2,"status":"normal","vid":2}]})",
       true},
      {"spaces around", " \r\n{ \"props\" : [ ] , \"values\" : [ ] }\n", true},
      {"empty answer", "", false},
      {"garbage", std::string("\x8f\x00{\"props\":[],\"values\":[]}\xff", 27), false},
      {"cut short", R"({"props":[],"values":[{"pid":1,)", false},
      {"error page", "<html>404 Not Found</html>", false},
      {"error object", R"({"error_response":{"code":7}})", false},
      {"props only", R"({"props":[]})", false},
      {"values not a list", R"({"props":[],"values":{}})", false},
      {"trailing bytes", R"({"props":[],"values":[]}x)", false},
      {"control byte in text", std::string("{\"props\":[\"a\x01\"],\"values\":[]}"), false},
      {"bad escape", R"({"props":["\q"],"values":[]})", false},
      {"deep nesting", "{\"props\":[],\"values\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CategoryPropsCache::IsCategoryDefinitions(c.answer), c.definitions);
    test::TempDir dir;
    CategoryPropsCache cache(dir.path());
    EXPECT_EQ(cache.write("7", c.answer), c.definitions);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "7.txt"), c.definitions);
    // A file put there by an earlier run is read only when it parses.
    test::WriteFileBytes(dir.path() / "8.txt", c.answer);
    EXPECT_EQ(cache.read("8"), c.definitions ? c.answer : "");
  }
}

// A cached file longer than a service answer may be is not read.
TEST(CategoryPropsCache, AFileOverTheServiceLimitIsNotRead) {
  const ReadLimits saved = CurrentReadLimits();
  test::TempDir dir;
  CategoryPropsCache cache(dir.path() / "options");
  const std::string padded = kEmptyLists + std::string(200, ' ');
  ASSERT_TRUE(cache.write("50010850", padded));
  ReadLimits small = saved;
  small.serviceBytes = 100;
  SetReadLimits(small);
  EXPECT_EQ(cache.read("50010850"), "");
  small.serviceBytes = padded.size();
  SetReadLimits(small);
  EXPECT_EQ(cache.read("50010850"), padded);
  SetReadLimits(saved);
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
  const std::string first = R"({"props":[],"values":[1]})";
  const std::string second = R"({"props":[],"values":[2]})";
  ASSERT_TRUE(cache.write("7", first));
  ASSERT_TRUE(cache.write("7", second));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  EXPECT_EQ(cache.read("7"), second);
}

}  // namespace
}  // namespace jhc
