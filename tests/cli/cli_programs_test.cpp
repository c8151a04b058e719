// The two programs of the command line: juhuocang-cli loads no web-engine
// code at all (it is not even linked), and hands runs that need the engine
// over to juhuocang-cli-web beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace jhc::test {
namespace {

std::string Needed(const std::string& binary) {
  std::string out;
  const std::string command = "readelf -d '" + binary + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(CliPrograms, OnlyTheWebProgramLinksTheEngine) {
  const std::string cli = JHC_CLI_BINARY;
  const std::string web = (std::filesystem::path(cli).parent_path() / "juhuocang-cli-web").string();
  const std::string light = Needed(cli);
  const std::string heavy = Needed(web);
  ASSERT_NE(light.find("libQt6Core"), std::string::npos) << light;
  EXPECT_EQ(light.find("WebEngine"), std::string::npos) << light;
  EXPECT_EQ(light.find("libQt6Gui"), std::string::npos) << light;
  EXPECT_NE(heavy.find("libQt6WebEngineCore"), std::string::npos) << heavy;
}

}  // namespace
}  // namespace jhc::test
