#include "itemlist/list_commands.hpp"

#include <algorithm>
#include <functional>

#include "io/file_io.hpp"
#include "io/read_limits.hpp"
#include "itemlist/item_list_file.hpp"
#include "itemlist/xls_workbook.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

FileChoice ListFileChoice() {
  FileChoice choice;
  choice.filter = kItemListFileFilter;
  choice.defaultExtension = "txt";
  return choice;
}

ListFileOutcome Failed(const std::string& path, const FileOutcome& outcome) {
  return {ListFileResult::Failed, 0, path, Utf8ToGbk(outcome.error().reason())};
}

}  // namespace

void DeleteSelectedRows(ItemList& list) {
  std::vector<std::string> titles;
  for (std::size_t index : list.selectedRows()) titles.push_back(list.cell(index, ItemColumn::Title));
  for (const std::string& title : titles)
    if (const auto found = list.findTitle(title)) list.removeAt(*found);
  list.updateCountText();
}

bool DeleteSelectedRowsOnWindow(WindowThread& window, ItemList& list) {
  return window.call([&list] { DeleteSelectedRows(list); });
}

void RemoveSelectedRows(ItemList& list) {
  std::vector<std::size_t> rows = list.selectedRows();
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (std::size_t index : rows) list.removeAt(index);
  list.updateCountText();
}

void ClearItemList(ItemList& list) {
  list.clear();
  list.updateCountText();
}

ListFileOutcome SaveItemListTo(const ItemList& list, const std::string& path) {
  return SaveItemRowsTo(list.rows(), path);
}

ListFileOutcome SaveItemRowsTo(const std::vector<ItemRow>& rows, const std::string& path) {
  const FileOutcome written = WriteFileAtomically(GbkToPath(path), FormatItemListFile(rows));
  if (!written) return Failed(path, written);
  return {ListFileResult::Done, rows.size(), path, {}};
}

ListFileOutcome RestoreItemListFrom(ItemList& list, const std::string& path) {
  std::string bytes;
  const FileOutcome read = ReadFileUpTo(GbkToPath(path), CurrentReadLimits().listFileBytes, bytes);
  if (!read) return Failed(path, read);
  list.setRows(ParseItemListFile(bytes));
  list.updateCountText();
  return {ListFileResult::Done, list.rowCount(), path, {}};
}

ListFileOutcome ImportItemList(ItemList& list, Dialogs& dialogs) {
  const std::optional<std::string> path = dialogs.chooseOpenFile(ListFileChoice());
  if (!path) return {ListFileResult::Cancelled, 0, {}, {}};
  std::string bytes;
  if (const FileOutcome read = ReadFileUpTo(GbkToPath(*path), CurrentReadLimits().listFileBytes, bytes); !read) {
    dialogs.messageBox(kImportReadFailedMessage, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Warning);
    return Failed(*path, read);
  }
  list.setRows(ParseItemListFile(bytes));
  list.updateCountText();
  dialogs.messageBox(kImportedMessage, kImportedTitle);
  return {ListFileResult::Done, list.rowCount(), *path, {}};
}

ListFileOutcome ExportItemList(const ItemList& list, Dialogs& dialogs) {
  if (list.empty()) return {ListFileResult::EmptyList, 0, {}, {}};
  const std::optional<std::string> path = dialogs.chooseSaveFile(ListFileChoice());
  if (!path) return {ListFileResult::Cancelled, 0, {}, {}};
  if (const FileOutcome written = WriteFileAtomically(GbkToPath(*path), FormatItemListFile(list.rows())); !written) {
    dialogs.messageBox(kExportWriteFailedMessage, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Warning);
    return Failed(*path, written);
  }
  dialogs.messageBox(kExportedMessage);
  return {ListFileResult::Done, list.rowCount(), *path, {}};
}

void CopyItemAddress(const ItemList& list, Desktop& desktop) {
  desktop.setClipboardText(list.currentCell(ItemColumn::Address));
}

void CopyItemName(const ItemList& list, Desktop& desktop) {
  desktop.setClipboardText(list.currentCell(ItemColumn::Title));
}

bool OpenItemInBrowser(const ItemList& list, Desktop& desktop) {
  return desktop.openAddress(list.currentCell(ItemColumn::Address));
}

std::string BuildItemListWorkbook(const ItemList& list) {
  XlsSheet sheet;
  sheet.rows.reserve(list.rowCount() + 1);
  sheet.rows.push_back({kWorkbookCaptions[0], kWorkbookCaptions[1], kWorkbookCaptions[2]});
  for (std::size_t i = 0; i < list.rowCount(); ++i) {
    const ItemRow& row = list.row(i);
    sheet.rows.push_back({row.title, row.price, row.address});
  }
  return BuildXlsWorkbook(sheet);
}

bool OpenListInExcel(const ItemList& list, const std::string& folder, Desktop& desktop, WindowThread& window) {
  const std::string path = JoinPath(folder, kWorkbookFileName);
  if (!WriteFileAtomically(GbkToPath(path), BuildItemListWorkbook(list))) return false;
  window.processPendingEvents();
  return desktop.openFile(path);
}

}  // namespace jhc
