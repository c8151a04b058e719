#pragma once
// The core's questions answered by real windows: message boxes with the
// core's buttons, icon and title, the open and save file dialogs, and the
// page-range window. Window thread only; every window is modal.
#include <QPointer>
#include <QWidget>

#include "core/dialogs.hpp"

class QFileDialog;

namespace jhc {

class QtDialogs final : public Dialogs {
 public:
  // parent: the window the dialogs are modal to (may be null).
  explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> chooseOpenFile(const FileChoice& choice) override;
  std::optional<std::string> chooseSaveFile(const FileChoice& choice) override;
  bool askPageRange(const PageRangeQuestion& question) override;

 private:
  std::optional<std::string> chooseFile(const FileChoice& choice, bool save);
  QPointer<QWidget> m_parent;
};

}  // namespace jhc
