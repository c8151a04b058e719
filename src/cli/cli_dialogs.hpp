#pragma once
// The dialogs of a terminal run: message boxes become lines on standard
// error, file choices are answered from the command line, the page-range
// window from --pages. Every question is recorded so the run can tell what
// the user would have seen.
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_console.hpp"
#include "cli/cli_options.hpp"
#include "core/dialogs.hpp"

namespace jhc {

class CliDialogs final : public Dialogs {
 public:
  using Dialogs::messageBox;
  CliDialogs(CliConsole& console, std::optional<CliPageRange> pages);

  // Shown as a line; a question is answered with `questionAnswer` (the stop
  // question after Ctrl-C wants "是"), other boxes with their first button.
  MessageAnswer messageBox(const MessageRequest& request) override;
  // The path given to the next choice (GBK), then cancel again.
  std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
  std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
  // Presses OK once with the --pages numbers. Without --pages, or when the
  // rules refuse them, the range is not taken and refusal() says why.
  bool askPageRange(const PageRangeQuestion& question) override;

  void answerNextFile(std::string gbkPath) { m_nextFile = std::move(gbkPath); }
  void setQuestionAnswer(MessageAnswer answer) { m_questionAnswer = answer; }

  const std::vector<MessageRequest>& messages() const { return m_messages; }
  bool shown(const std::string& gbkText) const;
  // The last page-range refusal (GBK), empty when none happened.
  const std::string& pageRangeRefusal() const { return m_pageRangeRefusal; }
  int refusedPageCount() const { return m_refusedPageCount; }

 private:
  std::optional<std::string> takeFile();

  CliConsole& m_console;
  std::optional<CliPageRange> m_pages;
  std::optional<std::string> m_nextFile;
  MessageAnswer m_questionAnswer = MessageAnswer::Yes;
  std::vector<MessageRequest> m_messages;
  std::string m_pageRangeRefusal;
  int m_refusedPageCount = 0;
};

}  // namespace jhc
