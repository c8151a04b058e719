/*
 * Each dialog call first stores a copy of its question and then takes the oldest answer from the
 * matching queue, so tests queue answers beforehand and read the records afterwards. Open and save
 * questions share one record, though their answers come from separate queues.
 */
#include "support/core_scripted_dialogs.hpp"

namespace jhc {

bool ScriptedDialogs::askPageRange(const PageRangeQuestion& question) {
  m_pageRangeQuestions.push_back(question);
  while (!m_pageRangeAnswers.empty()) {
    auto [start, end] = std::move(m_pageRangeAnswers.front());
    m_pageRangeAnswers.pop_front();
    // An empty optional means the pair was taken. A missing tryAccept yields an engaged one, so
    // each pair then counts as refused and the call ends false.
    std::optional<std::string> refusal = question.tryAccept ? question.tryAccept(start, end) : std::string();
    if (!refusal) return true;
    m_pageRangeMessages.push_back(std::move(*refusal));
  }
  return false;
}

MessageAnswer ScriptedDialogs::messageBox(const MessageRequest& request) {
  m_messages.push_back(request);
  if (!m_messageAnswers.empty()) {
    MessageAnswer a = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return a;
  }
  switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    default:
      return MessageAnswer::Ok;
  }
}

std::optional<std::string> ScriptedDialogs::chooseOpenFile(const FileChoice& choice) {
  m_fileChoices.push_back(choice);
  if (m_openAnswers.empty()) return std::nullopt;
  auto a = std::move(m_openAnswers.front());
  m_openAnswers.pop_front();
  return a;
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const FileChoice& choice) {
  m_fileChoices.push_back(choice);
  if (m_saveAnswers.empty()) return std::nullopt;
  auto a = std::move(m_saveAnswers.front());
  m_saveAnswers.pop_front();
  return a;
}

}  // namespace jhc
