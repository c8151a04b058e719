#pragma once
// What the core asks the user: message boxes and file choices. The desktop
// program answers with real dialogs, the CLI with flags, tests with a script.
// All texts are GBK.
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

}  // namespace jhc
