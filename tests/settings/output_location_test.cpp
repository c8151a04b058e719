/*
 * Checks how the answer of the save dialog becomes the path box text, the output folder and the
 * package name, and how a target path is judged before a run writes to it. A table case scripts
 * one dialog answer, runs ChooseOutputLocation on a fresh OutputLocation and compares the outcome,
 * the stored values, the messages and the change notifications. The last test builds real files
 * and folders for CheckOutputFilePath.
 */
#include "settings/output_location.hpp"

#include <gtest/gtest.h>

#include "core/dialogs.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace jhc {
namespace {

struct ChooseCase {
  const char* name;
  std::optional<std::string> chosen;  // nothing: the user cancels
  std::string box;
  std::string folder;
  std::string packageName;
  // A refused name still sets the folder, but leaves the box and the package name empty.
  bool refused;
};

void PrintTo(const ChooseCase& c, std::ostream* out) { *out << c.name; }

class ChooseOutputLocationTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseOutputLocationTest, SetsTheBoxAndTheTwoValues) {
  const ChooseCase& c = GetParam();
  OutputLocation location;
  ScriptedDialogs dialogs;
  // The answer has to be queued before ChooseOutputLocation asks for it.
  dialogs.answerSave(c.chosen);
  int changes = 0;
  const Subscription subscription = location.subscribe([&] { ++changes; });
  const OutputChoice outcome = ChooseOutputLocation(location, dialogs);
  EXPECT_EQ(outcome, !c.chosen   ? OutputChoice::Cancelled
                     : c.refused ? OutputChoice::BadFileName
                                 : OutputChoice::Chosen);

  // Fatal on a wrong count, since the next lines index the first entry.
  ASSERT_EQ(dialogs.fileChoices().size(), 1u);
  EXPECT_EQ(dialogs.fileChoices()[0].filter, "逗号分隔符文件(*.csv)|*.csv");
  EXPECT_EQ(dialogs.fileChoices()[0].defaultExtension, "csv");
  EXPECT_EQ(location.pathBoxText(), c.box);
  EXPECT_EQ(location.outputFolder(), c.folder);
  EXPECT_EQ(location.packageName(), c.packageName);
  if (c.refused) {
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "请检查文件名是否正确！");
    EXPECT_EQ(dialogs.messages()[0].title, "提示");
  } else {
    EXPECT_TRUE(dialogs.messages().empty());
  }
  // A refused name empties the box and does not bring the hint back, so only a cancel leaves the
  // hint showing.
  EXPECT_EQ(location.showsHint(), !c.chosen.has_value());
  // Asks for at least one notification and not for an exact number; a cancel must cause none.
  EXPECT_EQ(changes > 0, c.chosen.has_value());
}

// The name is cut at the last dot, so "/tmp/a.b.csv" gives "a.b". "/home/u/out/pkg" has no dot and
// gets ".csv", but in "/home/u/my.dir/pkg" the folder's dot is the last one: no extension is
// added, and the name is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseOutputLocationTest,
    ::testing::Values(ChooseCase{"WithExtension", "/home/u/数据包/店铺一.csv", "/home/u/数据包/店铺一.csv",
                                 "/home/u/数据包/", "店铺一", false},
                      ChooseCase{"NoExtensionGetsCsv", "/home/u/out/pkg", "/home/u/out/pkg.csv", "/home/u/out/", "pkg",
                                 false},
                      ChooseCase{"CutAtTheLastDot", "/tmp/a.b.csv", "/tmp/a.b.csv", "/tmp/", "a.b", false},
                      ChooseCase{"DotInFolderOnly", "/home/u/my.dir/pkg", "", "/home/u/my.dir/", "", true},
                      ChooseCase{"NothingBeforeTheDot", "/tmp/.csv", "", "/tmp/", "", true},
                      ChooseCase{"Cancel", std::nullopt, kOutputPathHint, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputLocationTest, StartsWithTheHint) {
  OutputLocation location;
  // Written out instead of using kOutputPathHint, so a change to that constant's text shows up
  // here.
  EXPECT_EQ(location.pathBoxText(), "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！");
  EXPECT_TRUE(location.showsHint());
  location.setPathBoxText("/tmp/x.csv");
  EXPECT_FALSE(location.showsHint());
}

}  // namespace
}  // namespace jhc

namespace jhc {
namespace {

TEST(CheckOutputFilePathTest, RefusesWhatTheEndOfTheRunCouldNotWrite) {
  test::TempDir dir;
  // A folder that bears a package's name: the path exists but cannot be written as a file.
  std::filesystem::create_directories(dir / "taken.csv");
  // A regular file used as a parent below, so "plain/p.csv" has a parent that exists and is still
  // no folder.
  test::WriteFileBytes(dir / "plain", "x");
  test::WriteFileBytes(dir / "old.csv", "an earlier package");
  struct Case {
    std::filesystem::path file;
    OutputPathProblem problem;
  };
  for (const Case& c : std::vector<Case>{
           {dir / "p.csv", OutputPathProblem::None},
           {dir / "old.csv", OutputPathProblem::None},  // replaced whole at the end
           {dir / "taken.csv", OutputPathProblem::IsFolder},
           {dir / "missing" / "p.csv", OutputPathProblem::NoFolder},
           {dir / "plain" / "p.csv", OutputPathProblem::NoFolder},
       })
    EXPECT_EQ(CheckOutputFilePath(c.file), c.problem) << c.file;
}

}  // namespace
}  // namespace jhc
