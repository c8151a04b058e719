/*
 * Checks how the log of a run reaches the disk: the file's name, its bytes, which older logs are
 * dropped and what a failure reports. Apart from the naming test, the tests call WriteRunLog on a
 * temporary folder of their own and compare the returned path or error with what the folder then
 * holds. The clean-up test names its older logs with RunLogFileName, so they have the form the
 * writer itself uses.
 */
#include "session/run_log_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "support/temp_dir.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

namespace fs = std::filesystem;

// A set, because directory_iterator gives the entries in no fixed order.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(RunLogFile, NamedByTheStartTime) {
  // The 250 milliseconds leave no trace in the name, so two runs within one second need the number
  // in the second argument to tell them apart.
  EXPECT_EQ(RunLogFileName({2026, 12, 31, 9, 5, 7, 250}), "20261231-090507.log");
  EXPECT_EQ(RunLogFileName({2026, 1, 2, 23, 59, 0, 0}, 3), "20260102-235900_3.log");
}

TEST(RunLogFile, HoldsTheLinesAsUtf8) {
  test::TempDir dir;
  const std::string lines = "2026年12月31日9时5分7秒线程：1  开始下载 第：1/1 个宝贝:连衣裙\r\n 文件写成功！\r\n";
  const RunLogWrite w = WriteRunLog(dir / "logs", {2026, 12, 31, 9, 5, 7, 0}, lines);
  ASSERT_TRUE(w.written) << w.error;
  EXPECT_EQ(w.file, dir / "logs" / "20261231-090507.log");
  // A u8 literal is UTF-8 whatever encoding the narrow literals are compiled to, so equal bytes
  // show that the text was converted and its CR LF line ends kept.
  const char8_t* utf8 = u8"2026年12月31日9时5分7秒线程：1  开始下载 第：1/1 个宝贝:连衣裙\r\n 文件写成功！\r\n";
  EXPECT_EQ(test::ReadFileBytes(w.file), reinterpret_cast<const char*>(utf8));

  // A second run of the same second keeps the first one's file.
  const RunLogWrite again = WriteRunLog(dir / "logs", {2026, 12, 31, 9, 5, 7, 900}, "x\r\n");
  ASSERT_TRUE(again.written) << again.error;
  EXPECT_EQ(again.file, dir / "logs" / "20261231-090507_2.log");
  EXPECT_EQ(test::ReadFileBytes(w.file), reinterpret_cast<const char*>(utf8));
}

TEST(RunLogFile, KeepsTheNewestThirtyAndNothingElseGoes) {
  test::TempDir dir;
  const fs::path logs = dir / "logs";
  fs::create_directories(logs);
  // 35 older runs a minute apart, two of them in one second, and files that
  // are no run logs.
  for (int minute = 0; minute <= 33; ++minute)
    test::WriteFileBytes(logs / RunLogFileName({2026, 11, 1, 0, minute, 0, 0}), "old");
  test::WriteFileBytes(logs / RunLogFileName({2026, 11, 1, 0, 2, 0, 0}, 2), "old");
  // The .bak name begins with a complete log name, so a match on the start alone would count it as
  // a log.
  const char* others[] = {"notes.txt", "20261101-000000.log.bak", "2026-11-01.log"};
  for (const char* other : others) test::WriteFileBytes(logs / other, "keep");
  ASSERT_EQ(Names(logs).size(), 38u);

  // The new log makes 36: 34 minutes, one repeat and itself. Thirty stay, the new one and minutes
  // 5 to 33, so six go.
  const RunLogWrite w = WriteRunLog(logs, {2026, 12, 31, 9, 0, 0, 0}, "new\r\n");
  ASSERT_TRUE(w.written) << w.error;
  const std::set<std::string> names = Names(logs);
  EXPECT_EQ(names.size(), 30u + 3u);
  EXPECT_EQ(names.count("20261231-090000.log"), 1u);
  for (const char* other : others) EXPECT_EQ(names.count(other), 1u) << other;
  // The six oldest went, the repeat of one second after its first.
  for (const char* gone : {"20261101-000000.log", "20261101-000100.log", "20261101-000200.log", "20261101-000200_2.log",
                           "20261101-000300.log", "20261101-000400.log"})
    EXPECT_EQ(names.count(gone), 0u) << gone;
  EXPECT_EQ(names.count("20261101-000500.log"), 1u);
  EXPECT_EQ(names.count("20261101-003300.log"), 1u);
}

TEST(RunLogFile, AFolderThatCannotBeMadeIsSaidWithTheFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "logs", "a file where the folder should be");
  const RunLogWrite w = WriteRunLog(dir / "logs", {2026, 12, 31, 9, 0, 0, 0}, "lines\r\n");
  EXPECT_FALSE(w.written);
  EXPECT_NE(w.error.find("logs/20261231-090000.log"), std::string::npos) << w.error;
  EXPECT_EQ(w.error, PathToGbk(dir / "logs" / "20261231-090000.log") + "（" +
                         Utf8ToGbk(std::generic_category().message(ENOTDIR)) + "）");
}

}  // namespace
}  // namespace jhc
