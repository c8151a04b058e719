#include "settings/startup_arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace jhc {
namespace {

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> configFile;
  std::optional<std::string> dataDir;
  bool help = false;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class StartupArgumentsAccepted : public testing::TestWithParam<ArgumentCase> {};

TEST_P(StartupArgumentsAccepted, GivesTheFolders) {
  const ArgumentCase& c = GetParam();
  const StartupArgumentsParse parsed = ParseStartupArguments(c.arguments);
  ASSERT_TRUE(std::holds_alternative<StartupArguments>(parsed)) << std::get<StartupArgumentsError>(parsed).message;
  const StartupArguments& a = std::get<StartupArguments>(parsed);
  EXPECT_EQ(a.configFile, c.configFile);
  EXPECT_EQ(a.dataDir, c.dataDir);
  EXPECT_EQ(a.help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StartupArgumentsAccepted,
    testing::Values(ArgumentCase{"none", {}, std::nullopt, std::nullopt},
                    ArgumentCase{"short_apart", {"-c", "a.ini", "-d", "data"}, "a.ini", "data"},
                    ArgumentCase{"short_joined", {"-ca.ini", "-ddata"}, "a.ini", "data"},
                    ArgumentCase{"long_apart", {"--config", "a.ini", "--data-dir", "data"}, "a.ini", "data"},
                    ArgumentCase{"long_equals", {"--config=a=b.ini", "--data-dir=d"}, "a=b.ini", "d"},
                    ArgumentCase{"later_wins", {"-c", "one", "-c", "two"}, "two", std::nullopt},
                    ArgumentCase{"help", {"-h"}, std::nullopt, std::nullopt, true}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* messagePart;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class StartupArgumentsRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(StartupArgumentsRefused, SaysWhatToFix) {
  const RefusedCase& c = GetParam();
  const StartupArgumentsParse parsed = ParseStartupArguments(c.arguments);
  ASSERT_TRUE(std::holds_alternative<StartupArgumentsError>(parsed));
  EXPECT_NE(std::get<StartupArgumentsError>(parsed).message.find(c.messagePart), std::string::npos)
      << std::get<StartupArgumentsError>(parsed).message;
}

INSTANTIATE_TEST_SUITE_P(Forms, StartupArgumentsRefused,
                         testing::Values(RefusedCase{"missing_value", {"-c"}, "-c/--config needs a value"},
                                         RefusedCase{"empty_value", {"--data-dir="}, "needs a non-empty value"},
                                         RefusedCase{"cli_only_option", {"-m", "shop"}, "unknown option -m"},
                                         RefusedCase{"unknown_long", {"--pages=1-3"}, "unknown option --pages"},
                                         RefusedCase{"address", {"http://shop/"}, "unexpected argument"},
                                         RefusedCase{"value_on_flag", {"--help=yes"}, "takes no value"}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(DesktopUsageText, DescribesBothOptionsWithTheSharedLines) {
  const std::string text = DesktopUsageText();
  EXPECT_EQ(text.rfind("Usage: juhuocang [-c FILE] [-d DIR]\n", 0), 0u);
  // Each description is wrapped below its option, the words in their order.
  std::string flat;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : c;
  }
  EXPECT_NE(flat.find(std::string("-c, --config FILE ") + kConfigOptionHelp), std::string::npos) << flat;
  EXPECT_NE(flat.find(std::string("-d, --data-dir DIR ") + kDataDirOptionHelp), std::string::npos) << flat;
}

}  // namespace
}  // namespace jhc
