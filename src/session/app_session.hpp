#pragma once
// The application session: one per program run. It owns every model the
// main window shows (item list, settings page, output path box, operation
// log, run controls, completion window, listing state) and the batch run,
// and is built from the front end's seams alone. Front ends bind widgets to
// the models, call the commands and learn what happened from the outcomes
// and the run's events, never from log text or dialog history.
//
// Window thread only, unless a member says otherwise.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/batch_run.hpp"
#include "collect/category_props_cache.hpp"
#include "collect/completion_window.hpp"
#include "collect/net_collect_network.hpp"
#include "collect/run_controls.hpp"
#include "core/desktop.hpp"
#include "core/dialogs.hpp"
#include "core/operation_log.hpp"
#include "core/signal.hpp"
#include "core/window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/collection_mode.hpp"
#include "itemlist/item_list.hpp"
#include "itemlist/list_commands.hpp"
#include "net/page_browser.hpp"
#include "net/read_page_in_browser.hpp"
#include "session/failed_list.hpp"
#include "session/file_dialog_folders.hpp"
#include "settings/collection_settings.hpp"
#include "settings/data_folder.hpp"
#include "settings/output_location.hpp"
#include "settings/own_pages.hpp"
#include "settings/seller_options.hpp"
#include "settings/settings_file.hpp"
#include "settings/startup_config.hpp"
#include "text/clock.hpp"

namespace jhc {

// What a front end gives the session. Every reference must outlive it.
struct SessionSeams {
  WindowThread& window;
  Dialogs& dialogs;
  Desktop& desktop;
  const Clock& clock;
  // Shop and category pages are read through this browser; null reads them
  // with the plain page fetch (the lock check then looks at the page title).
  PageBrowser* browser = nullptr;
  // One 200 ms step of a browser read; empty for the real wait.
  std::function<void(std::chrono::milliseconds)> browserWaitStep;
  // The user's desktop folder (GBK), where the default package folder goes.
  std::function<std::string()> desktopFolder;
  // The user's cache folder (GBK), where the list workbook is written.
  std::function<std::string()> cacheFolder;
  // Holds options.ini, the kept list, the seller's rules and rescued rows.
  std::filesystem::path dataFolder;
  // Our own pages, shown where the start-up configuration names none; empty
  // when the program has none.
  std::filesystem::path ownPagesFolder = {};
  // Runs a task on the window thread about a second later: the kept list is
  // saved through it whenever the list changes, at most once per call. Empty
  // (the CLI): the kept list is never written.
  std::function<void(std::function<void()>)> keptListTimer = {};
  // Where the category cache and the run logs go (Startup::places); empty:
  // the data folder and its "logs".
  DataFolderPlaces places = {};
};

// The message box (and log line) of a kept list that could not be saved,
// followed by the file and the reason.
inline constexpr const char* kKeptListFailedMessage = "列表保存失败，下次启动时将无法恢复：";

enum class SettingsLoadResult {
  Loaded,      // options.ini was there and was read
  Defaults,    // there is no options.ini: the page shows its defaults
  TooLarge,    // options.ini is over its read limit: not read, the defaults are used
  Unreadable,  // options.ini is there but cannot be read: the defaults are used
};

struct SettingsLoad {
  SettingsLoadResult result = SettingsLoadResult::Defaults;
  // Why the defaults stand in for a file that is there (GBK, naming it), as
  // the session logged it and showed it in a message box; empty otherwise.
  std::string reason;
};

class AppSession {
 public:
  AppSession(SessionSeams seams, StartupConfig config);
  // Stops a run still going (without writing) and waits for its workers.
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // --- the models, for widgets to bind to
  ItemList& itemList() { return m_list; }
  CollectionSettings& settings() { return m_settings; }
  SellerOptions& sellerOptions() { return m_sellerOptions; }
  OutputLocation& outputLocation() { return m_output; }
  OperationLog& log() { return m_log; }  // appendLog may be called from any thread
  const RunControls& runControls() const { return m_controls; }
  CompletionWindow& completion() { return m_completion; }
  const ListingState& listingState() const { return m_listing.state(); }
  const StartupConfig& config() const { return m_config; }

  // --- the collect page
  // "添加到列表" with the address box text and the mode word.
  AddToListOutcome addToList(const std::string& addressBox, CollectionMode mode);
  bool isListing() const { return m_listing.isRunning(); }
  // The result page a listing reads; told once more when it has ended.
  [[nodiscard]] Subscription subscribeListing(std::function<void(const ListingProgress&)> fn) {
    return m_listing.subscribeProgress(std::move(fn));
  }
  // "更改": asks for the package path.
  OutputChoice chooseOutputLocation();

  // --- the list buttons and the list's pop-up menu
  ListFileOutcome importList();
  ListFileOutcome exportList();
  // "打开数据包…": asks for a package to look at (GBK path); nothing when cancelled.
  std::optional<std::string> choosePackageFile();
  // The list to and from a named file, without asking (GBK paths).
  ListFileOutcome saveListTo(const std::string& path) { return SaveItemListTo(m_list, path); }
  ListFileOutcome restoreListFrom(const std::string& path) { return RestoreItemListFrom(m_list, path); }
  // Rows with an address but no item id (what a failed list holds for an
  // address whose page could not be read) are taken out and their
  // addresses added again in the given mode; the number of such rows.
  std::size_t relistAddressRows(CollectionMode mode);
  // After a run: the rows it did not bring in whole (FailedListRows), with
  // the addresses of this session that could not be read (GBK path).
  ListFileOutcome saveFailedListTo(const std::string& path, PartialItems partial) const;
  // The list kept between starts, in the data folder, when the seller asked
  // for it: saved on exit, restored at start, and with keptListTimer also
  // whenever the list changes and at the end of every run. Without the
  // option nothing is read or written. A save that fails says so in a
  // message box, once until a save succeeds again.
  ListFileOutcome keepListForNextStart();
  ListFileOutcome restoreKeptList();
  // "删除" and "清空": how many rows went.
  std::size_t deleteSelected();
  std::size_t clearList();
  // False when there is no current row (an empty text is copied then, as the
  // list control does).
  bool copyItemAddress();
  bool copyItemName();
  // False when there is no current row or its address is not http or https.
  bool openItemInBrowser();
  // False when the workbook could not be written or opened.
  bool openListInExcel();

  // --- the pages: the configured address, else our own file
  PageSource page(OwnPage which) const { return ChoosePage(m_config.endpoints, which, m_seams.ownPagesFolder); }
  // The header picture button opens the chat page; false when nothing opened.
  bool openPage(OwnPage which) { return OpenPage(m_seams.desktop, page(which)); }

  // --- the settings page
  SettingsLoad loadSettings();
  SaveSettingsOutcome saveSettings();

  // --- the run
  GenerateResult generatePackage();
  void pauseResume();
  void stopRun();
  bool isRunning() const { return m_run.isRunning(); }  // any thread
  // Told on the window thread; see RunProgressEvent and RunOutcome.
  [[nodiscard]] Subscription subscribeProgress(std::function<void(const RunProgressEvent&)> fn) {
    return m_run.subscribeProgress(std::move(fn));
  }
  [[nodiscard]] Subscription subscribeOutcome(std::function<void(const RunOutcome&)> fn) {
    return m_outcome.connect(std::move(fn));
  }

 private:
  std::filesystem::path runLogFolder() const;
  ItemPageSources makePageSources();
  CollectItemSetup makeCollectSetup();
  void finishOutcome(RunOutcome outcome);
  void keptListChanged();
  // The run's log file, named in the log's last line and in the outcome.
  void writeRunLog(RunOutcome& outcome);

  SessionSeams m_seams;
  StartupConfig m_config;
  OperationLog m_log;
  ItemList m_list;
  CollectionSettings m_settings;
  SellerOptions m_sellerOptions;
  OutputLocation m_output;
  // "更改", "导入列表" and "导出列表" ask through it.
  FileDialogFolders m_fileDialogs;
  RunControls m_controls;
  CompletionWindow m_completion;
  std::unique_ptr<BrowserReadContext> m_browserContext;
  ItemListing m_listing;
  NetCollectNetwork m_network;
  CategoryPropsCache m_categoryCache;
  PipelineItemCollector m_collector;
  BatchRun m_run;
  // The run's outcome, completed by what the session adds after a write.
  Signal<const RunOutcome&> m_outcome;
  Subscription m_runOutcome;
  std::optional<RunOutcome> m_lastOutcome;
  // Every address of this session whose page read failed, in order.
  std::vector<UnreadAddress> m_unread;
  // The log's lines of the run under way, from its first line on.
  bool m_recordingRun = false;
  LocalDateTime m_runStart;
  std::string m_runLines;
  Subscription m_runLineFeed;
  // The kept list: a save is due on the timer; the last save failed.
  Subscription m_keptListWatch;
  bool m_keptListDue = false;
  bool m_keptListFailing = false;
  // Timer tasks check it: they may come after the session is gone.
  std::shared_ptr<AppSession*> m_self = std::make_shared<AppSession*>(this);
};

}  // namespace jhc
