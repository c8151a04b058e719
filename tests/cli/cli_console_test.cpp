#include "cli/cli_console.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cli/cli_dialogs.hpp"
#include "itemlist/page_range.hpp"
#include "text/codepage.hpp"

namespace jhc::test {
namespace {

// A FILE* whose bytes the test can read back.
class MemoryStream {
 public:
  MemoryStream() : m_file(open_memstream(&m_buffer, &m_size)) {}
  ~MemoryStream() {
    std::fclose(m_file);
    std::free(m_buffer);
  }
  std::FILE* file() { return m_file; }
  std::string text() {
    std::fflush(m_file);
    return std::string(m_buffer, m_size);
  }

 private:
  char* m_buffer = nullptr;
  std::size_t m_size = 0;
  std::FILE* m_file;
};

std::string U8(const std::string& gbk) { return GbkToUtf8(gbk); }

TEST(CliConsole, LogLinesLeaveAsUtf8OneLineEach) {
  MemoryStream out, err;
  CliConsole console(out.file(), err.file(), false, false);
  console.logLine("2026年1月2日3时4分5秒  共搜索到：12 个商品\r\n");
  console.logLine("first\r\nsecond\r\n");
  EXPECT_EQ(out.text(), U8("2026年1月2日3时4分5秒  共搜索到：12 个商品") + "\nfirst second\n");
  EXPECT_EQ(err.text(), "");
}

TEST(CliConsole, QuietKeepsOnlyResultsAndErrors) {
  MemoryStream out, err;
  CliConsole console(out.file(), err.file(), true, false);
  console.logLine("  something\r\n");
  console.result("下载总数： 3");
  console.message("提示", "每次采集数量不超过1000个");
  console.error("bad --out");
  EXPECT_EQ(out.text(), U8("下载总数： 3") + "\n");
  EXPECT_EQ(err.text(), U8("提示 每次采集数量不超过1000个") + "\njuhuocang-cli: bad --out\n");
}

TEST(CliConsole, BarIsClearedAroundLinesAndAtTheEnd) {
  MemoryStream out, err;
  CliConsole console(out.file(), err.file(), false, true);
  console.progress(1, 4, 0);
  console.logLine("line\r\n");
  console.progress(4, 4, 1);
  console.endProgress();
  const std::string e = err.text();
  const std::string bar1 = CliConsole::BarText(1, 4, 0);
  const std::string bar2 = CliConsole::BarText(4, 4, 1);
  // drawn, cleared for the line, drawn again, redrawn, cleared at the end
  EXPECT_EQ(e, "\r\033[K" + bar1 + "\r\033[K" + "\r\033[K" + bar1 + "\r\033[K" + bar2 + "\r\033[K");
  EXPECT_EQ(out.text(), "line\n");
}

TEST(CliConsole, BarText) {
  EXPECT_EQ(CliConsole::BarText(0, 10, 0), "[..............................] 0/10 items");
  EXPECT_EQ(CliConsole::BarText(5, 10, 2), "[###############...............] 5/10 items, 2 failed");
  EXPECT_EQ(CliConsole::BarText(10, 10, 0), "[##############################] 10/10 items");
  EXPECT_EQ(CliConsole::BarText(0, 0, 0), "[..............................] 0/0 items");
}

PageRangeQuestion QuestionFor(int pageCount) {
  PageRangeQuestion q;
  q.pageCount = pageCount;
  q.tryAccept = [pageCount](const std::string& s, const std::string& e) -> std::optional<std::string> {
    PageRangeCheck check = CheckPageRange(pageCount, s, e);
    if (check.range) return std::nullopt;
    return check.message;
  };
  return q;
}

TEST(CliDialogs, PageRangeFromTheCommandLine) {
  struct Case {
    std::optional<CliPageRange> pages;
    int pageCount;
    bool taken;
    std::string refusalPart;  // GBK
  };
  const std::vector<Case> cases = {
      {CliPageRange{"1", "36"}, 80, true, ""},
      {CliPageRange{"1", "37"}, 80, false, kPageRangeIntervalMessage},
      {CliPageRange{"80", "80"}, 80, false, kPageRangeBoundsMessage},
      {CliPageRange{"10", "5"}, 80, false, kPageRangeIntervalMessage},
      {std::nullopt, 80, false, "--pages START-END"},
  };
  for (const Case& c : cases) {
    MemoryStream out, err;
    CliConsole console(out.file(), err.file(), false, false);
    CliDialogs dialogs(console, c.pages);
    SCOPED_TRACE(c.pages ? c.pages->start + "-" + c.pages->end : "none");
    EXPECT_EQ(dialogs.askPageRange(QuestionFor(c.pageCount)), c.taken);
    if (c.taken) {
      EXPECT_TRUE(dialogs.pageRangeRefusal().empty());
      EXPECT_EQ(err.text(), "");
    } else {
      EXPECT_NE(dialogs.pageRangeRefusal().find(c.refusalPart), std::string::npos);
      EXPECT_NE(err.text().find(U8(c.refusalPart)), std::string::npos) << err.text();
      EXPECT_EQ(dialogs.refusedPageCount(), c.pageCount);
    }
  }
}

TEST(CliDialogs, MessagesGoToStandardErrorAndQuestionsGetTheSetAnswer) {
  MemoryStream out, err;
  CliConsole console(out.file(), err.file(), true, false);
  CliDialogs dialogs(console, std::nullopt);
  EXPECT_EQ(dialogs.messageBox("已经成功导入宝贝列表！", "温馨提示："), MessageAnswer::Ok);
  EXPECT_EQ(dialogs.messageBox("点< 是 >---中止\r\n\r\n点< 否 >", "是否", MessageButtons::YesNoCancel),
            MessageAnswer::Yes);
  dialogs.setQuestionAnswer(MessageAnswer::No);
  EXPECT_EQ(dialogs.messageBox("again?", "t", MessageButtons::YesNo), MessageAnswer::No);
  EXPECT_TRUE(dialogs.shown("已经成功导入宝贝列表！"));
  EXPECT_FALSE(dialogs.shown("已经"));
  EXPECT_EQ(dialogs.messages().size(), 3u);
  EXPECT_EQ(err.text(), U8("温馨提示： 已经成功导入宝贝列表！\n是否 点< 是 >---中止  点< 否 >\nt again?\n"));
  EXPECT_EQ(out.text(), "");
}

TEST(CliDialogs, FileChoiceAnswersOnceThenCancels) {
  MemoryStream out, err;
  CliConsole console(out.file(), err.file(), true, false);
  CliDialogs dialogs(console, std::nullopt);
  EXPECT_FALSE(dialogs.chooseSaveFile({}));
  dialogs.answerNextFile("/tmp/a.csv");
  EXPECT_EQ(dialogs.chooseSaveFile({}), "/tmp/a.csv");
  EXPECT_FALSE(dialogs.chooseOpenFile({}));
  dialogs.answerNextFile("/tmp/list.txt");
  EXPECT_EQ(dialogs.chooseOpenFile({}), "/tmp/list.txt");
}

}  // namespace
}  // namespace jhc::test
