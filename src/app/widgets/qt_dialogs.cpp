#include "app/widgets/qt_dialogs.hpp"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/widgets/page_range_window.hpp"
#include "qt/qt_text.hpp"
#include "shell/file_dialog_filter.hpp"
#include "text/fs_path.hpp"

namespace jhc {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonChoice {
  QMessageBox::StandardButton button;
  const char* caption;  // GBK
  MessageAnswer answer;
};

std::vector<ButtonChoice> ButtonsOf(MessageButtons buttons) {
  const ButtonChoice ok{QMessageBox::Ok, "确定", MessageAnswer::Ok};
  const ButtonChoice cancel{QMessageBox::Cancel, "取消", MessageAnswer::Cancel};
  const ButtonChoice yes{QMessageBox::Yes, "是", MessageAnswer::Yes};
  const ButtonChoice no{QMessageBox::No, "否", MessageAnswer::No};
  switch (buttons) {
    case MessageButtons::OkCancel:
      return {ok, cancel};
    case MessageButtons::YesNo:
      return {yes, no};
    case MessageButtons::YesNoCancel:
      return {yes, no, cancel};
    case MessageButtons::Ok:
      break;
  }
  return {ok};
}

// What closing the box without a button means: cancel where there is one,
// otherwise the box's last answer (no) or its only one (ok).
MessageAnswer ClosedAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::Ok:
      break;
  }
  return MessageAnswer::Ok;
}

QString LocalPath(const std::string& gbk) { return QString::fromStdString(GbkToPath(gbk).string()); }

// Qt names every folder "Folder", untranslated, and files by the system's
// type names: the column says what the core's rule says instead.
class FileTypes final : public QFileIconProvider {
 public:
  explicit FileTypes(std::string filter) : m_filter(std::move(filter)) {}
  QString type(const QFileInfo& info) const override {
    const FileEntryKind kind = info.isDir() ? FileEntryKind::Folder : FileEntryKind::File;
    return QtText(FileTypeText(m_filter, kind, GbkText(info.fileName()), GbkText(QFileIconProvider::type(info))));
  }

 private:
  std::string m_filter;
};

}  // namespace

MessageAnswer QtDialogs::messageBox(const MessageRequest& request) {
  QMessageBox box(m_parent);
  box.setWindowTitle(QtText(request.title));
  box.setText(QtText(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setIcon(IconOf(request.icon));
  // Modal to the whole program, the completion window included.
  box.setWindowModality(Qt::ApplicationModal);
  const std::vector<ButtonChoice> choices = ButtonsOf(request.buttons);
  for (const ButtonChoice& choice : choices) box.addButton(choice.button)->setText(QtText(choice.caption));
  box.setDefaultButton(choices.front().button);
  if (request.buttons == MessageButtons::YesNoCancel || request.buttons == MessageButtons::OkCancel)
    box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonChoice& choice : choices)
    if (choice.button == pressed) return choice.answer;
  return ClosedAnswer(request.buttons);
}

std::optional<std::string> QtDialogs::chooseOpenFile(const FileChoice& choice) { return chooseFile(choice, false); }
std::optional<std::string> QtDialogs::chooseSaveFile(const FileChoice& choice) { return chooseFile(choice, true); }

std::optional<std::string> QtDialogs::chooseFile(const FileChoice& choice, bool save) {
  QFileDialog dialog(m_parent, QtText(choice.title));
  FileTypes types(choice.filter);
  dialog.setIconProvider(&types);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const std::string& entry : FileDialogFilters(choice.filter)) filters << QtText(entry);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QtText(DefaultSuffix(choice.defaultExtension)));
  if (!choice.initialPath.empty()) {
    const QFileInfo initial(LocalPath(choice.initialPath));
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else {
      dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathToGbk(std::filesystem::path(dialog.selectedFiles().front().toStdString()));
}

bool QtDialogs::askPageRange(const PageRangeQuestion& question) {
  PageRangeWindow window(question, m_parent);
  return window.exec() == QDialog::Accepted;
}

}  // namespace jhc
