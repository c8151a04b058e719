#pragma once
// Dialogs answered from a script, recording every question.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs.hpp"

namespace jhc {

// Answers from a script and records every question, for tests. A question
// with no scripted answer gets the first button's answer (Ok or Yes) for
// message boxes and a cancel for file choices.
class ScriptedDialogs final : public Dialogs {
 public:
  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
  std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
  // Presses OK with each scripted pair in turn until one is taken; false when
  // the script runs out first.
  bool askPageRange(const PageRangeQuestion& question) override;

  void answerPageRange(std::string start, std::string end) {
    m_pageRangeAnswers.emplace_back(std::move(start), std::move(end));
  }
  const std::vector<PageRangeQuestion>& pageRangeQuestions() const { return m_pageRangeQuestions; }
  // The messages the window showed, in order.
  const std::vector<std::string>& pageRangeMessages() const { return m_pageRangeMessages; }

  void answerMessage(MessageAnswer a) { m_messageAnswers.push_back(a); }
  void answerOpen(std::optional<std::string> path) { m_openAnswers.push_back(std::move(path)); }
  void answerSave(std::optional<std::string> path) { m_saveAnswers.push_back(std::move(path)); }

  const std::vector<MessageRequest>& messages() const { return m_messages; }
  const std::vector<FileChoice>& fileChoices() const { return m_fileChoices; }

 private:
  std::deque<MessageAnswer> m_messageAnswers;
  std::deque<std::optional<std::string>> m_openAnswers;
  std::deque<std::optional<std::string>> m_saveAnswers;
  std::vector<MessageRequest> m_messages;
  std::vector<FileChoice> m_fileChoices;
  std::deque<std::pair<std::string, std::string>> m_pageRangeAnswers;
  std::vector<PageRangeQuestion> m_pageRangeQuestions;
  std::vector<std::string> m_pageRangeMessages;
};

}  // namespace jhc
