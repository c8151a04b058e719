// The shipped example start-up configuration is a working one: with a
// credentials file beside it, it loads and names every required endpoint.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/startup_config.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

TEST(StartupExample, LoadsWithEveryEndpointAndTheCredentialRules) {
  test::TempDir dir;
  std::filesystem::copy_file(JHC_SOURCE_DIR "/docs/startup.example.ini", dir.path() / "startup.ini");
  test::WriteFileBytes(dir.path() / "credentials.txt", "# two pairs\nkey00001:secret1\n\nkey00002:secret2\n");
  ASSERT_EQ(chmod((dir.path() / "credentials.txt").c_str(), 0600), 0);

  const StartupConfigLoad load = LoadStartupConfig(dir.path() / "startup.ini");
  ASSERT_TRUE(load.ok()) << load.error.message;
  for (const char* name : kRequiredEndpoints) EXPECT_FALSE(load.config->endpoints.value(name).empty()) << name;
  // The pages are left to the program's own, each named in a comment to show how to name a vendor's.
  const std::string text = test::ReadFileBytes(dir.path() / "startup.ini");
  for (const char* name :
       {"HelpAnnouncementPage", "SideAnnouncementPage", "VendorChatPage", "FailureHelpPage", "UploadHelpPage"}) {
    EXPECT_TRUE(load.config->endpoints.value(name).empty()) << name;
    EXPECT_NE(text.find("\n;" + std::string(name) + "=http"), std::string::npos) << name;
  }
  EXPECT_EQ(load.config->credentials.size(), 2u);
  EXPECT_TRUE(load.config->caFile.empty());

  // The permission rule the comments state.
  ASSERT_EQ(chmod((dir.path() / "credentials.txt").c_str(), 0640), 0);
  const StartupConfigLoad refused = LoadStartupConfig(dir.path() / "startup.ini");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error.kind, StartupConfigError::Kind::InsecureCredentials);
}

}  // namespace
}  // namespace jhc
