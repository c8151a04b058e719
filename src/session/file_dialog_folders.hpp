#pragma once
// Where the file dialogs open: the first one in the package folder (the
// one chosen, or the one the last run wrote into), else on the desktop;
// every later one in the folder the last dialog chose from. Wraps the
// front end's dialogs; message boxes and the page-range window pass through.
// Window thread only.
#include <functional>
#include <string>

#include "core/dialogs.hpp"

namespace jhc {

class FileDialogFolders final : public Dialogs {
 public:
  // packageFolder and desktopFolder give GBK folders, empty when there is none.
  FileDialogFolders(Dialogs& dialogs, std::function<std::string()> packageFolder,
                    std::function<std::string()> desktopFolder)
      : m_dialogs(dialogs), m_packageFolder(std::move(packageFolder)), m_desktopFolder(std::move(desktopFolder)) {}

  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest& request) override { return m_dialogs.messageBox(request); }
  std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
  std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
  bool askPageRange(const PageRangeQuestion& question) override { return m_dialogs.askPageRange(question); }

  // The folder the next dialog opens in (GBK); empty when none of them exists.
  std::string startFolder() const;

 private:
  FileChoice placed(const FileChoice& choice) const;
  std::optional<std::string> remember(std::optional<std::string> chosen);

  Dialogs& m_dialogs;
  std::function<std::string()> m_packageFolder;
  std::function<std::string()> m_desktopFolder;
  std::string m_lastFolder;
};

}  // namespace jhc
