/*
 * Answers the session's questions without a user: messages are recorded and printed, a file choice
 * takes the one queued path, and a page range is tried once with the given numbers.
 */
#include "cli/cli_dialogs.hpp"

#include "text/message_catalog.hpp"

namespace jhc {

CliDialogs::CliDialogs(CliConsole& console, std::optional<CliPageRange> pages)
    : m_console(console), m_pages(std::move(pages)) {}

MessageAnswer CliDialogs::messageBox(const MessageRequest& request) {
  m_messages.push_back(request);
  m_console.message(request.title, request.text);
  switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return m_questionAnswer;
    default:
      return MessageAnswer::Ok;
  }
}

std::optional<std::string> CliDialogs::takeFile() {
  // Moving out of an optional leaves it engaged, so the reset is needed: without it the next
  // choice would receive a leftover string instead of a cancel.
  std::optional<std::string> path = std::move(m_nextFile);
  m_nextFile.reset();
  return path;
}

std::optional<std::string> CliDialogs::chooseOpenFile(const FileChoice&) { return takeFile(); }
std::optional<std::string> CliDialogs::chooseSaveFile(const FileChoice&) { return takeFile(); }

bool CliDialogs::askPageRange(const PageRangeQuestion& question) {
  // Stored for every question, before it is known whether the range will be taken.
  m_refusedPageCount = question.pageCount;
  if (!m_pages) {
    const std::string pages = std::to_string(question.pageCount);
    m_pageRangeRefusal = TrGbk(
        "this listing has %1 result pages, more than 35: give the pages to read with --pages START-END (at most 36 "
        "pages, START below %1)",
        {pages});
    m_console.error(m_pageRangeRefusal);
    return false;
  }
  if (!question.tryAccept) return false;
  // tryAccept returns the reason for a refusal, and nothing when the range is accepted; an
  // accepted range also clears the earlier refusal text.
  std::optional<std::string> refusal = question.tryAccept(m_pages->start, m_pages->end);
  if (!refusal) {
    m_pageRangeRefusal.clear();
    return true;
  }
  m_pageRangeRefusal = *refusal;
  m_console.error(TrGbk("--pages %1-%2 refused for a listing of %3 pages: %4",
                        {m_pages->start, m_pages->end, std::to_string(question.pageCount), *refusal}));
  return false;
}

bool CliDialogs::shown(const std::string& gbkText) const {
  for (const MessageRequest& m : m_messages)
    if (m.text == gbkText) return true;
  return false;
}

}  // namespace jhc
