#pragma once
// The list commands: the buttons right of the item list and its pop-up menu.
// Window thread only, unless a function says otherwise.
#include <cstddef>
#include <string>

#include "core/desktop.hpp"
#include "core/dialogs.hpp"
#include "core/window_thread.hpp"
#include "itemlist/item_list.hpp"

namespace jhc {

inline constexpr const char* kImportedMessage = "已经成功导入宝贝列表！";
inline constexpr const char* kImportedTitle = "温馨提示：";
inline constexpr const char* kImportReadFailedMessage = "宝贝列表文件读取失败，列表未改变！";
inline constexpr const char* kExportedMessage = "宝贝列表已经成功导出！";
inline constexpr const char* kExportWriteFailedMessage = "宝贝列表导出失败，文件未能写入！";
inline constexpr const char* kWorkbookFileName = "temp.xls";
inline constexpr const char* kWorkbookCaptions[3] = {"宝贝名称", "宝贝价格", "宝贝地址"};

// Deletes the selected rows by title: for each selected title, in row order,
// the first row with that title (letter case ignored) goes. Sets the count.
void DeleteSelectedRows(ItemList& list);
// The same from any thread, carried out on the window thread; returns once
// the rows are gone (false when the window thread has shut down).
bool DeleteSelectedRowsOnWindow(WindowThread& window, ItemList& list);

// Removes exactly the selected rows, whatever their titles (the end of a run:
// a failed row that shares a collected row's title must stay). Sets the count.
void RemoveSelectedRows(ItemList& list);

// "清空": every row goes, the count shows "0".
void ClearItemList(ItemList& list);

enum class ListFileResult {
  Done,       // the file was read into the list, or the list written to it
  Cancelled,  // no file was chosen; nothing changed
  EmptyList,  // export only: the list has no rows, no file was asked for
  Failed,     // the file could not be read or written; the list is unchanged
};

struct ListFileOutcome {
  ListFileResult result = ListFileResult::Cancelled;
  std::size_t rows = 0;  // rows read or written
  std::string path;      // the chosen file (GBK), empty when none was chosen
  std::string reason;    // Failed: the system's reason the file could not be read or written (GBK)
};

// The list written to a given file, without asking: the rows that remain
// after a run (failed or never started) for a later run to pick up. An empty
// list writes an empty file, so an old list is never taken for the rest.
ListFileOutcome SaveItemListTo(const ItemList& list, const std::string& path);
// Rows given by the caller, written the same way.
ListFileOutcome SaveItemRowsTo(const std::vector<ItemRow>& rows, const std::string& path);
// Replaces the rows with those of a given list file; a missing or unreadable
// file leaves the list as it was (Failed).
ListFileOutcome RestoreItemListFrom(ItemList& list, const std::string& path);

// "导入列表": replaces the rows with those of a chosen list file. A file that
// cannot be read leaves the list as it was and says so.
ListFileOutcome ImportItemList(ItemList& list, Dialogs& dialogs);
// "导出列表": writes the rows to a chosen list file (nothing when empty).
ListFileOutcome ExportItemList(const ItemList& list, Dialogs& dialogs);

// The pop-up menu's commands on the current row (empty text without one).
void CopyItemAddress(const ItemList& list, Desktop& desktop);
void CopyItemName(const ItemList& list, Desktop& desktop);
// Opens the current row's address in the default browser; only http and
// https addresses are opened.
bool OpenItemInBrowser(const ItemList& list, Desktop& desktop);

// The workbook of the list: captions in row 1, then title, price and address
// of each row; the item number is left out.
std::string BuildItemListWorkbook(const ItemList& list);
// "用EXCEL打开宝贝列表": writes folder + "/temp.xls" (the user's cache folder) and opens it with
// the default application. False, and nothing opened, when the file could not
// be written.
bool OpenListInExcel(const ItemList& list, const std::string& folder, Desktop& desktop, WindowThread& window);

}  // namespace jhc
