// The desktop program's -c and -d mean what juhuocang-cli's mean: the same
// values from the same forms, and the same lines of help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "settings/startup_arguments.hpp"

namespace jhc {
namespace {

// Runs each argument list through both parsers and compares the two results with each other, not
// with expected literals, so a change made alike to both still passes. The help test likewise
// looks for one rendered block inside both usage texts.
TEST(DesktopArgumentsAgree, SameValuesFromTheSameForms) {
  const std::vector<std::vector<std::string>> forms = {
      {"-c", "x.ini"},    {"-cx.ini", "-dD"},     {"--config", "x.ini", "--data-dir", "D"},
      {"--config=x.ini"}, {"-d", "D", "-d", "E"}, {},
  };
  for (const auto& form : forms) {
    const CliParseResult cli = ParseCliArguments(form);
    const StartupArgumentsParse desktop = ParseStartupArguments(form);
    // Fatal on purpose: std::get below would throw if either parser had returned its error type.
    ASSERT_TRUE(std::holds_alternative<CliOptions>(cli));
    ASSERT_TRUE(std::holds_alternative<StartupArguments>(desktop));
    EXPECT_EQ(std::get<CliOptions>(cli).configFile, std::get<StartupArguments>(desktop).configFile);
    EXPECT_EQ(std::get<CliOptions>(cli).dataDir, std::get<StartupArguments>(desktop).dataDir);
  }
  // The first element spells out its type because the loop deduces the list's element type from
  // it; a bare brace list offers nothing to deduce. A missing value and an empty one must both be
  // errors.
  for (const std::vector<std::string>& form : {std::vector<std::string>{"-c"}, {"--data-dir="}}) {
    EXPECT_TRUE(std::holds_alternative<CliUsageError>(ParseCliArguments(form)));
    EXPECT_TRUE(std::holds_alternative<StartupArgumentsError>(ParseStartupArguments(form)));
  }
}

TEST(DesktopArgumentsAgree, SameHelpLines) {
  StartupArguments unused;
  for (const std::size_t width : {std::size_t{60}, std::size_t{80}, std::size_t{132}}) {
    // Rendered at the same width as the usage texts, since the search needs an exact match, line
    // breaks included.
    const std::string shared = OptionHelp(StartupFolderRows(unused), width);
    EXPECT_NE(CliUsageText(width).find(shared), std::string::npos) << width;
    EXPECT_NE(DesktopUsageText(width).find(shared), std::string::npos) << width;
  }
}

}  // namespace
}  // namespace jhc
