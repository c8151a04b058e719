/*
 * Tests how a page range is settled when a front end has no window for it, and when scripted
 * answers are played. Recording builds the question and notes each range offered to its callback,
 * so the tests can compare both the result and the ranges tried.
 */
#include <gtest/gtest.h>

#include "core/dialogs.hpp"
#include "support/core_scripted_dialogs.hpp"

namespace jhc::test {
namespace {

// A front end that answers nothing but messages and files.
class PlainDialogs final : public Dialogs {
 public:
  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest&) override { return MessageAnswer::Ok; }
  std::optional<std::string> chooseOpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(const FileChoice&) override { return std::nullopt; }
};

// The callback keeps a reference to tried, so that vector must outlive the question. A nullopt
// from the callback means the range is taken; a text means refusal and is the message shown.
PageRangeQuestion Recording(int pageCount, std::vector<std::pair<std::string, std::string>>& tried,
                            bool acceptAll = true) {
  PageRangeQuestion q;
  q.pageCount = pageCount;
  q.tryAccept = [&tried, acceptAll](const std::string& s, const std::string& e) -> std::optional<std::string> {
    tried.emplace_back(s, e);
    if (acceptAll) return std::nullopt;
    return std::string("no");
  };
  return q;
}

TEST(PageRangeQuestion, WithoutTheWindowTheFirstThirtySixPagesAreTaken) {
  PlainDialogs dialogs;
  std::vector<std::pair<std::string, std::string>> tried;
  EXPECT_TRUE(dialogs.askPageRange(Recording(80, tried)));
  EXPECT_TRUE(dialogs.askPageRange(Recording(20, tried)));
  EXPECT_FALSE(dialogs.askPageRange(Recording(80, tried, false)));
  // The default range ends at the smaller of 36 and the page count: 80 pages give 1 to 36, 20 give
  // 1 to 20. A refusal is not retried.
  EXPECT_EQ(tried, (std::vector<std::pair<std::string, std::string>>{{"1", "36"}, {"1", "20"}, {"1", "36"}}));
  EXPECT_FALSE(dialogs.askPageRange(PageRangeQuestion{}));
}

TEST(PageRangeQuestion, ScriptedAnswersArePressedInTurnUntilOneIsTaken) {
  ScriptedDialogs dialogs;
  dialogs.answerPageRange("a", "b");
  dialogs.answerPageRange("c", "d");
  std::vector<std::pair<std::string, std::string>> tried;
  EXPECT_FALSE(dialogs.askPageRange(Recording(80, tried, false)));
  EXPECT_EQ(dialogs.pageRangeMessages(), (std::vector<std::string>{"no", "no"}));
  EXPECT_EQ(tried.size(), 2u);
  dialogs.answerPageRange("1", "2");
  dialogs.answerPageRange("3", "4");
  EXPECT_TRUE(dialogs.askPageRange(Recording(80, tried)));
  // The first pair is taken, so the 3 to 4 answer is left unused.
  EXPECT_EQ(tried.back(), (std::pair<std::string, std::string>{"1", "2"}));
  EXPECT_EQ(dialogs.pageRangeQuestions().size(), 2u);
}

}  // namespace
}  // namespace jhc::test
