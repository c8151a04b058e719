#pragma once
// What the core asks the user: message boxes and file choices. The desktop
// program answers with real dialogs, the CLI with flags, tests with a script.
// All texts are GBK.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace jhc {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The default title where the system names none.
inline constexpr const char* kDefaultMessageTitle = "信息：";

struct MessageRequest {
  std::string text;
  std::string title = kDefaultMessageTitle;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Information;
};

struct FileChoice {
  std::string title;
  std::string filter;            // "宝贝列表文件(*.txt)|*.txt"
  std::string defaultExtension;  // "txt"
  std::string initialPath;
};

// The page-range window: modal, closed only once tryAccept takes the boxes.
struct PageRangeQuestion {
  std::string title;
  std::string prompt;
  std::string messageDesignText;  // the hidden message label's design text
  int pageCount = 0;
  // Called on every press of OK with the texts of the start and end boxes:
  // nothing when the range is taken, otherwise the message to show.
  std::function<std::optional<std::string>(const std::string& start, const std::string& end)> tryAccept;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MessageAnswer messageBox(const MessageRequest& request) = 0;
  // The chosen path (GBK), or nothing when the user cancels.
  virtual std::optional<std::string> chooseOpenFile(const FileChoice& choice) = 0;
  virtual std::optional<std::string> chooseSaveFile(const FileChoice& choice) = 0;
  // True once a range was taken. A front end without the window takes the
  // first pages it can: 1 to 36, or to the page count when it is smaller.
  virtual bool askPageRange(const PageRangeQuestion& question);

  MessageAnswer messageBox(std::string text, std::string title = kDefaultMessageTitle,
                           MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::Information) {
    return messageBox(MessageRequest{std::move(text), std::move(title), buttons, icon});
  }
};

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

  void answerPageRange(std::string start, std::string end) { m_pageRangeAnswers.emplace_back(std::move(start), std::move(end)); }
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
