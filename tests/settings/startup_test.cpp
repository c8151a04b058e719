// Both programs' start-up: data folder first, then the configuration, and
// which refusal it was.
#include "settings/startup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/data_folder.hpp"
#include "settings/own_pages.hpp"
#include "support/settings_startup_ini.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::TempDir;

class StartupTest : public testing::Test {
 protected:
  // Passing nullopt clears the data folder override, which is not tied to any one test object, so
  // a folder chosen in one test is not still in force when the next one begins. TearDown runs
  // after the locals of the test body, its TempDir included, have been destroyed.
  void TearDown() override { SetDataFolderOverride(std::nullopt); }

  // The shipped example with its credentials and CA file, in folder.
  static void WriteWorkingConfig(const std::filesystem::path& folder) {
    // The folder has to exist already and must not hold a startup.ini yet: copy_file without
    // options throws if the target is there.
    std::filesystem::copy_file(JHC_SOURCE_DIR "/docs/startup.example.ini", folder / "startup.ini");
    // The example names this file, and a load without it is refused, so it has to be in place
    // before LoadStartup runs.
    test::WriteFileBytes(folder / "market-ca.pem", test::kTestCaPem);
    test::WriteFileBytes(folder / "credentials.txt", "key00001:secret1\nkey00002:secret2\n");
    // Group and others get no access, because a credentials file with mode 0640 is refused as
    // InsecureCredentials. A failed ASSERT returns only from this helper: the failure is recorded,
    // but the calling test goes on.
    ASSERT_EQ(chmod((folder / "credentials.txt").c_str(), 0600), 0);
  }
};

TEST_F(StartupTest, DataDirIsMadeThenItsStartupIniIsRead) {
  TempDir dir;
  StartupArguments arguments;
  arguments.dataDir = dir.path().string();
  // Made beforehand, so dataFolderCreated is expected to be false below. The configuration goes
  // into options because that subfolder, not the --data-dir itself, is the data folder.
  std::filesystem::create_directory(dir / "options");
  WriteWorkingConfig(dir / "options");

  const Startup startup = LoadStartup(arguments);
  // load.config is dereferenced further down, so the test has to stop here if the load failed.
  ASSERT_TRUE(startup.load.ok()) << startup.load.error.message;
  EXPECT_EQ(startup.refusal, StartupRefusal::None);
  EXPECT_FALSE(startup.dataFolderCreated);
  EXPECT_EQ(startup.dataFolder, dir / "options");
  EXPECT_EQ(startup.dataFolderGbk, PathToGbk(dir / "options"));
  EXPECT_EQ(startup.configFile, dir / "options" / "startup.ini");
  EXPECT_EQ(startup.load.config->configFile, startup.configFile);
  EXPECT_EQ(startup.ownPagesFolder, OwnPagesFolder());
}

TEST_F(StartupTest, RefusalsSayWhichStepRefused) {
  TempDir dir;
  // A regular file in the place of a folder makes creating options below it fail for every user,
  // root included, which a folder without write permission would not.
  test::WriteFileBytes(dir / "plain-file", "x");
  WriteWorkingConfig(dir.path());
  // startup.ini is in the data folder, the credentials file it names is not.
  std::filesystem::create_directories(dir / "no-credentials" / "options");
  std::filesystem::copy_file(JHC_SOURCE_DIR "/docs/startup.example.ini",
                             dir / "no-credentials" / "options" / "startup.ini");
  // nullopt stands for an option that was not given. messageStart is a prefix of the expected
  // message; an empty one accepts any text.
  struct Case {
    const char* name;
    std::optional<std::string> dataDir;
    std::optional<std::string> configFile;
    StartupRefusal refusal;
    const char* messageStart;
  };
  // The first row names a working configuration, so its refusal can only come from the folder
  // step. The second and fourth rows both leave configFile out, yet differ: an absent startup.ini
  // gives DefaultConfig, while one that is present but fails to load gives Config.
  const Case cases[] = {
      // options/ cannot be made inside a plain file: nothing else is read.
      {"data_dir_not_made", (dir / "plain-file").string(), (dir / "startup.ini").string(), StartupRefusal::DataDir,
       "--data-dir: cannot create "},
      {"no_default_config", (dir / "fresh").string(), std::nullopt, StartupRefusal::DefaultConfig, ""},
      {"given_config_missing", (dir / "fresh").string(), (dir / "missing.ini").string(), StartupRefusal::Config, ""},
      // Not "put startup.ini into the data folder": it is there.
      {"default_config_without_its_credentials", (dir / "no-credentials").string(), std::nullopt,
       StartupRefusal::Config, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupArguments arguments;
    arguments.dataDir = c.dataDir;
    arguments.configFile = c.configFile;
    const Startup startup = LoadStartup(arguments);
    EXPECT_FALSE(startup.load.ok());
    EXPECT_EQ(startup.refusal, c.refusal);
    // The kind is Unreadable in every row, so it cannot tell the steps apart; only refusal does.
    EXPECT_EQ(startup.load.error.kind, StartupConfigError::Kind::Unreadable);
    // With 0 as its last argument rfind looks at position 0 alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(startup.load.error.message.rfind(c.messageStart, 0), 0u) << startup.load.error.message;
    EXPECT_FALSE(startup.load.error.message.empty());
  }
  // The data folder of the refused --data-dir is named in its message.
  StartupArguments arguments;
  arguments.dataDir = (dir / "plain-file").string();
  const Startup refused = LoadStartup(arguments);
  // The message carries the path in GBK, so the path is converted the same way before it is
  // searched for.
  EXPECT_NE(refused.load.error.message.find(PathToGbk(dir / "plain-file" / "options")), std::string::npos);
  // The start ended at the folder step, before a configuration path was settled.
  EXPECT_TRUE(refused.configFile.empty());
}

TEST_F(StartupTest, MissingDataDirIsCreatedAndRelativePathsBecomeAbsolute) {
  TempDir dir;
  WriteWorkingConfig(dir.path());
  // The working directory belongs to the whole process. It is put back before the first assertion,
  // since an ASSERT that returned early would leave later tests running inside the temporary
  // folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  StartupArguments arguments;
  // The expected folder is dir/data/options: the working directory is put in front, the ".." is
  // folded away and options is added.
  arguments.dataDir = "data/../data";
  arguments.configFile = "./startup.ini";
  const Startup startup = LoadStartup(arguments);
  std::filesystem::current_path(before);

  ASSERT_TRUE(startup.load.ok()) << startup.load.error.message;
  EXPECT_TRUE(startup.dataFolderCreated);
  EXPECT_EQ(startup.dataFolder, dir / "data" / "options");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "options"));
  EXPECT_EQ(startup.configFile, dir / "startup.ini");
}

// The example is found where an installed program has it, or in the tree a
// program in its build tree was built from; nowhere else.
TEST_F(StartupTest, TheExampleIsFoundInstalledOrInTheBuildTreesSource) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path prefix = dir / "usr";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "juhuocang");
  test::WriteFileBytes(prefix / "share" / "juhuocang" / "startup.example.ini", "; x\n");
  const fs::path source = dir / "src";
  fs::create_directories(source / "docs");
  test::WriteFileBytes(source / "docs" / "startup.example.ini", "; x\n");
  const fs::path build = source / "build" / "release";
  fs::create_directories(build / "src" / "app");
  fs::create_directories(dir / "elsewhere");

  struct Case {
    const char* name;
    fs::path programFolder;
    fs::path expected;
  };
  // From usr/bin the answer is usr/share/juhuocang, one level up and across. src/app lies below
  // build, so the source tree's docs folder is used; elsewhere does not, although the same build
  // and source are passed. An empty path means that no example was found.
  const Case cases[] = {
      {"installed", prefix / "bin", prefix / "share" / "juhuocang" / "startup.example.ini"},
      {"in the build tree", build / "src" / "app", source / "docs" / "startup.example.ini"},
      {"copied out of the build tree", dir / "elsewhere", {}},
      {"unknown program folder", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindStartupExample(c.programFolder, build, source), c.expected) << c.name;
}

TEST_F(StartupTest, AStartWithoutConfigurationSaysWhereTheExampleIsAndHowToNameOne) {
  TempDir dir;
  StartupArguments arguments;
  arguments.dataDir = (dir / "fresh").string();
  const Startup startup = LoadStartup(arguments);
  ASSERT_EQ(startup.refusal, StartupRefusal::DefaultConfig);
  // The test puts no file here; the path only has to turn up in the text.
  const std::filesystem::path example = "/usr/share/juhuocang/startup.example.ini";
  const std::string text = StartupRefusalText(startup, example);
  EXPECT_EQ(text.rfind(startup.load.error.message, 0), 0u) << text;
  for (const std::string& part : {std::string("/usr/share/juhuocang/startup.example.ini"),
                                  PathToGbk(startup.configFile), std::string("-c 文件"), std::string("-d 文件夹")})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // An empty example path is what FindStartupExample gives when it finds nothing, and the text
  // then says so.
  EXPECT_NE(StartupRefusalText(startup, {}).find("没有找到启动配置的示例"), std::string::npos);

  // A configuration that was named but refused is told as it is.
  arguments.configFile = (dir / "missing.ini").string();
  // The data folder is the same as before, but a file is now named, so the refusal changes from
  // DefaultConfig to Config and the example is left out of the text even though its path is passed
  // in.
  const Startup named = LoadStartup(arguments);
  ASSERT_EQ(named.refusal, StartupRefusal::Config);
  EXPECT_EQ(StartupRefusalText(named, example), named.load.error.message);
}

}  // namespace
}  // namespace jhc
