// The shipped example start-up configuration is a working one: with the
// files it names beside it, it loads and names every endpoint of the table,
// each with the table's purpose and paths as its comment, in table order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "settings/service_endpoints.hpp"
#include "settings/startup_config.hpp"
#include "support/settings_startup_ini.hpp"
#include "support/temp_dir.hpp"
#include "text/codepage.hpp"

namespace jhc {
namespace {

// The text wrapped into comment lines of at most 79 bytes, "; " in front.
std::string CommentLines(std::string_view text) {
  std::string out;
  std::string line;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    if (!line.empty() && 2 + line.size() + 1 + word.size() > 79) {
      out += "; " + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out += "; " + line + "\n";
  return out;
}

// The [Endpoints] lines of the example as the table gives them, the values
// left out.
std::string TableSection() {
  std::string out;
  for (const ServiceEndpoint& e : ServiceEndpoints())
    out += CommentLines(GbkToUtf8(std::string(e.purpose) + " Asked: " + std::string(e.paths) + ".")) +
           std::string(e.name) + "=\n";
  return out;
}

std::string ExampleSection(const std::string& text) {
  const std::size_t start = text.find("[Endpoints]\n");
  const std::size_t firstPage = text.find("; Optional pages", start);
  if (start == std::string::npos || firstPage == std::string::npos) return {};
  std::string out;
  std::istringstream lines(text.substr(start + 12, firstPage - start - 12));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    out += (line.starts_with(";") || eq == std::string::npos ? line : line.substr(0, eq + 1)) + "\n";
  }
  return out;
}

TEST(StartupExample, EndpointsAreTheTableInOrderWithItsPurposeAndPaths) {
  const std::string text = test::ReadFileBytes(JHC_SOURCE_DIR "/docs/startup.example.ini");
  EXPECT_EQ(ExampleSection(text), TableSection());
}

TEST(StartupExample, LoadsWithEveryEndpointAndTheCredentialRules) {
  test::TempDir dir;
  std::filesystem::copy_file(JHC_SOURCE_DIR "/docs/startup.example.ini", dir.path() / "startup.ini");
  test::WriteFileBytes(dir.path() / "credentials.txt", "# two pairs\nkey00001:secret1\n\nkey00002:secret2\n");
  ASSERT_EQ(chmod((dir.path() / "credentials.txt").c_str(), 0600), 0);
  // The CA file it names: without it the start is refused, naming the line.
  const StartupConfigLoad noCa = LoadStartupConfig(dir.path() / "startup.ini");
  ASSERT_FALSE(noCa.ok());
  EXPECT_NE(noCa.error.message.find("market-ca.pem"), std::string::npos) << noCa.error.message;
  test::WriteFileBytes(dir.path() / "market-ca.pem", test::kTestCaPem);

  const StartupConfigLoad load = LoadStartupConfig(dir.path() / "startup.ini");
  ASSERT_TRUE(load.ok()) << load.error.message;
  for (const ServiceEndpoint& e : ServiceEndpoints()) EXPECT_FALSE((load.config->endpoints.*e.field).empty()) << e.name;
  // The pages are left to the program's own, each named in a comment to show how to name a vendor's.
  const std::string text = test::ReadFileBytes(dir.path() / "startup.ini");
  for (const char* name :
       {"HelpAnnouncementPage", "SideAnnouncementPage", "VendorChatPage", "FailureHelpPage", "UploadHelpPage"}) {
    EXPECT_TRUE(load.config->endpoints.value(name).empty()) << name;
    EXPECT_NE(text.find("\n;" + std::string(name) + "=http"), std::string::npos) << name;
  }
  EXPECT_EQ(load.config->credentials.size(), 2u);
  EXPECT_EQ(load.config->caFile, dir.path() / "market-ca.pem");

  // The permission rule the comments state.
  ASSERT_EQ(chmod((dir.path() / "credentials.txt").c_str(), 0640), 0);
  const StartupConfigLoad refused = LoadStartupConfig(dir.path() / "startup.ini");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error.kind, StartupConfigError::Kind::InsecureCredentials);
}

}  // namespace
}  // namespace jhc
