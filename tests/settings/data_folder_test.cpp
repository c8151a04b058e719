/*
 * Checks where the program keeps its options, cache and run logs. The Resolve functions get the
 * program folder, XDG values and home as arguments, so tables of made-up paths can test them.
 * DataFolder() and CacheFolder() work from the real environment and also create the folder they
 * return. The override set by SetDataFolderOverride is shared by the whole process, so a test that
 * sets one clears it again with nullopt.
 */
#include "settings/data_folder.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace jhc {
namespace {

using test::TempDir;

// Both /xdg and /home/u are given as well, so the result shows that an existing "options" folder
// beside the program comes before either of them.
TEST(DataFolderTest, PortableFolderBesideTheProgramWins) {
  TempDir program;
  std::filesystem::create_directory(program / "options");
  EXPECT_EQ(ResolveDataFolder(program.path(), "/xdg", "/home/u"), program / "options");
}

TEST(DataFolderTest, OtherwiseTheUsersConfigFolder) {
  TempDir program;  // no "options" in it
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  // An absolute XDG value replaces home and .config together: /xdg gives /xdg/juhuocang/options,
  // while the fallback is /home/u/.config/juhuocang/options.
  const Case cases[] = {
      {"/xdg", "/home/u", "/xdg/juhuocang/options"},
      {nullptr, "/home/u", "/home/u/.config/juhuocang/options"},
      {"relative/dir", "/home/u", "/home/u/.config/juhuocang/options"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.config/juhuocang/options"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDataFolder(program.path(), c.xdg, c.home), c.expected);
}

TEST(DataFolderTest, CacheAndLogsFollowXdgOnlyForTheUsersConfigFolder) {
  struct Case {
    const char* name;
    DataFolderKind kind;
    const char* xdgCache;
    const char* xdgState;
    std::filesystem::path cache;
    std::filesystem::path logs;
  };
  // The same data folder serves every case, so only the kind and the XDG values can make the
  // results differ. For BesideProgram and Named, the cache is the data folder itself and the logs
  // go in its "logs" subfolder, even though /c and /s are absolute.
  const std::filesystem::path data = "/data/options";
  const Case cases[] = {
      {"xdg", DataFolderKind::UserConfig, "/c", "/s", "/c/juhuocang", "/s/juhuocang/logs"},
      {"home", DataFolderKind::UserConfig, nullptr, nullptr, "/home/u/.cache/juhuocang",
       "/home/u/.local/state/juhuocang/logs"},
      {"relative_ignored", DataFolderKind::UserConfig, "c", "s", "/home/u/.cache/juhuocang",
       "/home/u/.local/state/juhuocang/logs"},
      {"portable", DataFolderKind::BesideProgram, "/c", "/s", data, data / "logs"},
      {"named", DataFolderKind::Named, "/c", "/s", data, data / "logs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFolderPlaces places = ResolveDataFolderPlaces(data, c.kind, c.xdgCache, c.xdgState, "/home/u");
    EXPECT_EQ(places.categoryCache, c.cache);
    EXPECT_EQ(places.runLogs, c.logs);
  }
  // A test's override, like -d, names the folder.
  SetDataFolderOverride(std::filesystem::path("/somewhere"));
  EXPECT_EQ(CurrentDataFolderKind(), DataFolderKind::Named);
  // Cleared before the last check, which needs the ordinary lookup, and so that later tests in
  // this process do not inherit /somewhere.
  SetDataFolderOverride(std::nullopt);
  EXPECT_NE(CurrentDataFolderKind(), DataFolderKind::Named);
}

TEST(DataFolderTest, OverrideIsUsedAndCreated) {
  TempDir dir;
  // Neither "data" nor "here" exists yet, so both levels have to be made by the time DataFolder()
  // returns.
  SetDataFolderOverride(dir / "data" / "here");
  EXPECT_EQ(DataFolder(), dir / "data" / "here");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "here"));
  EXPECT_EQ(OptionsIniPath(), dir / "data" / "here" / "options.ini");
  EXPECT_EQ(DefaultStartupConfigPath(), dir / "data" / "here" / "startup.ini");
  SetDataFolderOverride(std::nullopt);
  EXPECT_NE(DataFolder(), dir / "data" / "here");
}

TEST(DataFolderTest, UnsetOverrideFollowsTheEnvironment) {
  TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  // An override would win over XDG_CONFIG_HOME, so it is cleared whatever ran before. The folder
  // check that follows is an ASSERT because a portable "options" folder would win as well.
  SetDataFolderOverride(std::nullopt);
  // The test program has no "options" folder beside it.
  ASSERT_FALSE(std::filesystem::exists(ProgramFolder() / "options"));
  EXPECT_EQ(DataFolder(), dir / "juhuocang" / "options");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "juhuocang" / "options"));
}

}  // namespace
}  // namespace jhc

namespace jhc {
namespace {

TEST(CacheFolderTest, TheUsersCacheFolderNeverTheProgramsOwn) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/xdg-cache", "/home/u", "/xdg-cache/juhuocang"},
      {nullptr, "/home/u", "/home/u/.cache/juhuocang"},
      {"relative/dir", "/home/u", "/home/u/.cache/juhuocang"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.cache/juhuocang"},
  };
  // ResolveCacheFolder is given no program folder at all, so a portable setup cannot change its
  // answer.
  for (const Case& c : cases) EXPECT_EQ(ResolveCacheFolder(c.xdg, c.home), c.expected);

  // From here the real environment is read: "cache" does not exist in the new temporary folder, so
  // CacheFolder() has to create it and "juhuocang" inside it.
  TempDir dir;
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  EXPECT_EQ(CacheFolder(), dir / "cache" / "juhuocang");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "cache" / "juhuocang"));
}

}  // namespace
}  // namespace jhc
