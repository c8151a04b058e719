#pragma once
// The batch run: five workers take the rows of the item list one by one,
// collect each item and gather its row; the worker that finishes last cleans
// the rows, writes the package, removes the collected rows from the list and
// opens the completion window. Start, pause and stop come from the window
// thread; workers reach the window's models only through WindowThread.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/collect_environment.hpp"
#include "collect/collect_item.hpp"
#include "collect/completion_window.hpp"
#include "collect/run_controls.hpp"
#include "core/dialogs.hpp"
#include "core/operation_log.hpp"
#include "core/signal.hpp"
#include "core/window_thread.hpp"
#include "itemlist/item_list.hpp"
#include "settings/collection_settings.hpp"
#include "settings/credential_list.hpp"
#include "settings/output_location.hpp"
#include "text/clock.hpp"
#include "text/letter_case.hpp"

namespace jhc {

inline constexpr int kCollectionWorkers = 5;
inline constexpr std::size_t kMaxItemsPerRun = 1000;
inline constexpr const char* kDefaultPackageFolder = "聚货仓生成数据包";
inline constexpr const char* kTooManyItemsMessage = "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";
inline constexpr const char* kTooManyItemsTitle = "提示";
inline constexpr const char* kPictureFolderFailedMessage = "无法创建数据包图片文件夹：";
// The data folder's folder for the rows of packages that could not be written.
inline constexpr const char* kRescueFolder = "rescue";
inline constexpr const char* kPackagePathIsFolderMessage = "数据包路径是一个文件夹，无法写入数据包：";
inline constexpr const char* kRescuedLine = "  数据包未能写入，本次采集的宝贝已另存到：";
inline constexpr const char* kRescueFailedLine = "  数据包另存失败：";
// Said once at the end of a run whose descriptions point at this computer's
// folders (no "淘宝助理电脑上的数据包文件夹" set).
inline constexpr const char* kLocalPicturesNote =
    "提示：描述图片指向本机的文件夹，Windows电脑上的淘宝助理找不到它们。要在Windows电脑上导入，请在设置页填写"
    "“淘宝助理电脑上的数据包文件夹”（例如 D:\\淘宝助理数据包\\）并勾选“同时生成zip压缩包”后再生成数据包，"
    "把zip复制到那台电脑的这个文件夹里解压，再用淘宝助理导入其中的CSV。";
inline constexpr const char* kStopQuestionTitle = "是否将已完成的宝贝生成数据包！";
inline constexpr const char* kStopQuestionText =
    "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n点<取消>---不中止返回继续处理！";

// What the workers call for each item: the pipeline in the program, a fake in
// tests of the run itself.
class ItemCollector {
 public:
  virtual ~ItemCollector() = default;
  // Before the workers start: the run's picture folder (GBK).
  virtual void beginRun(const std::string& picFolder) { (void)picFolder; }
  // The item's row, or the step that failed (no item data, no title, or the
  // run stopped meanwhile). Every network request and picture goes through
  // proceed first.
  virtual CollectedItem collect(const ItemJob& job, const CollectEnvironment::CheckPoint& proceed) = 0;
  // The run is stopping: transfers under way end now, not at their time-out.
  virtual void stopTransfers() {}
};

// The pipeline of CollectItem over a network, logging into the operation log.
class PipelineItemCollector final : public ItemCollector {
 public:
  PipelineItemCollector(CollectNetwork& network, OperationLog& log, CollectItemSetup setup,
                        const Clock& clock = SystemClock());
  void beginRun(const std::string& picFolder) override;
  CollectedItem collect(const ItemJob& job, const CollectEnvironment::CheckPoint& proceed) override;
  void stopTransfers() override;

 private:
  CollectNetwork& m_network;
  OperationLog& m_log;
  CollectItemSetup m_setup;
  const Clock& m_clock;
};

// An item that gave no row, and where it failed.
struct FailedItem {
  long itemNumber = 0;  // 1-based row of the list when the run started
  std::string itemId;
  FailedStep step = FailedStep::Title;
  std::string reason{};  // why, as the transfer tells it (GBK); empty for a stop
};

// The failed item's line (GBK, without the time stamp, the leading spaces
// and the line end): its
// number of total, its id, the step and the reason.
std::string FailedItemLine(const FailedItem& failed, long total);

// An item that gave its row but lacks parts whose requests failed.
struct PartialItem {
  long itemNumber = 0;  // 1-based row of the list when the run started
  ItemRow row;          // the item's list row, as it stood when the item was taken
  MissingParts missing;
};

// The run's shared state, guarded by runLock.
struct RunState {
  long totalItems = 0;
  long nextItem = 0;
  long doneItems = 0;
  // While the run goes: items finished without a row; at the end: every item
  // without a row (total - done).
  long failedItems = 0;
  long finishedItems = 0;  // items whose "下载完成！" line came
  int finishedWorkers = 0;
  std::vector<GatheredRow> rows;     // in finishing order
  std::vector<FailedItem> failed;    // in finishing order; at the end one per item counted in failedItems
  std::vector<PartialItem> partial;  // in finishing order; each also counted in doneItems
  long longTitles = 0;               // rows whose title is over the marketplace's limit
  bool localPictures = false;        // a row points at pictures on this computer
  bool pauseRequested = false;
  bool stopRequested = false;

  // The gathered rows as one text ("|*|" for CSV quotes).
  std::string packageRows() const;
};

enum class GenerateResult {
  Started,              // the workers are collecting
  AlreadyRunning,       // a run is going: nothing changed
  ListingUnderWay,      // a listing is adding rows: nothing changed
  EmptyList,            // the item list has no rows: nothing changed
  TooManyItems,         // more than kMaxItemsPerRun rows: refused with kTooManyItemsMessage
  NoPictureFolder,      // the picture folder cannot be made: refused with kPictureFolderFailedMessage
  PackagePathIsFolder,  // a folder holds the package's name: refused with kPackagePathIsFolderMessage
};

enum class ItemProgress {
  Started,   // the item's "开始下载" line came
  Finished,  // its "下载完成！" line came and it gave a row
  Failed,    // its "下载完成！" line came without a row
};

// One item's step, with the run's counts at that moment. Counts only: the
// gathered rows stay in the run.
struct RunProgressEvent {
  ItemProgress progress = ItemProgress::Started;
  int worker = 0;
  long item = 0;  // 1-based position in the run
  long totalItems = 0;
  long finishedItems = 0;  // Finished + Failed so far
  long doneItems = 0;      // Finished so far
  long failedItems = 0;    // Failed so far
};

enum class RunEnd {
  Completed,              // every item was tried
  Stopped,                // "停止" answered "是": the items gathered so far were written
  StoppedWithoutWriting,  // "停止" answered "否": nothing was written
};

// How a run ended; told once per run, on the window thread, once the
// controls are idle again.
struct RunOutcome {
  RunEnd end = RunEnd::Completed;
  bool written = false;  // the package CSV was written whole
  std::string csvPath;   // GBK; empty when nothing was written or tried
  std::string error;     // GBK; why the write failed, empty otherwise
  // When the write failed: the rescue file holding the rows instead (GBK),
  // or why that could not be written either.
  std::string rescuePath;
  std::string rescueError;
  long totalItems = 0;
  long doneItems = 0;
  long failedItems = 0;
  // The items without a row, in list order, each with the step it failed at
  // (after "停止" answered "否": only the items tried so far).
  std::vector<FailedItem> failures;
  // The collected items whose rows lack parts, in list order (also counted
  // in doneItems).
  std::vector<PartialItem> partials;
  long partialItems() const { return static_cast<long>(partials.size()); }
  // Collected items whose title is over the marketplace's 60 bytes.
  long longTitles = 0;
  // The written rows point at description pictures on this computer (no
  // Windows package folder set): the package works only here as it is.
  bool localPictures = false;
  // With the seller's zip option: the zip beside the CSV (GBK), or why it
  // could not be written; both empty without the option.
  std::string zipPath;
  std::string zipError;
  // The run's log file in the data folder (GBK), or why it could not be
  // written; both empty where no log file is kept.
  std::string logPath;
  std::string logError;
};

// What a run brought in, for a front end's verdict: every item (partial
// items allowed), some items, or none (also when the list held none).
enum class RunCollected { Every, Some, None };
RunCollected CollectedOf(const RunOutcome& outcome);

// The line a run that collected no item ends with (GBK, without the time
// stamp): "没有采集到任何宝贝", with the first failure's reason after it.
std::string NothingCollectedLine(const RunOutcome& outcome);

// The steps in which the ways a run ends differ. Everything else about the
// end (the totals, the failed items, the write, the outcome) is the same.
enum class PromotionStep {
  BySettings,  // "去除促销表格" decides
  Skipped,     // never run
};
// The worker that brought the run to its end and the last item it took.
struct LastTaken {
  int worker = 0;
  long item = 0;
};
struct RunEnding {
  RunEnd end = RunEnd::Completed;
  // The finish looks for "href" ignoring case, "停止" -> "是" with the case
  // respected: a stop writes links of another case as they are.
  Case linkSearch = Case::Ignore;
  // Only the finish removes promotion tables; a stop writes what it gathered.
  PromotionStep promotion = PromotionStep::BySettings;
  // Only the finish has a last worker, and only its ending logs the
  // "正在写文件..." line that names it.
  std::optional<LastTaken> lastTaken;
};

struct BatchRunParts {
  WindowThread& window;
  ItemList& list;
  OperationLog& log;
  Dialogs& dialogs;
  CollectionSettings& settings;
  OutputLocation& output;
  RunControls& controls;
  CompletionWindow& completion;
  const CredentialList& credentials;
  ItemCollector& collector;
  // The user's desktop folder (GBK), for the default package location.
  std::function<std::string()> desktopFolder;
  const Clock& clock = SystemClock();
  // Where the rows go when the package cannot be written at its path (the
  // data folder's rescue folder); none when empty.
  std::filesystem::path rescueFolder = {};
};

class BatchRun {
 public:
  explicit BatchRun(BatchRunParts parts);
  // Stops a run still going (without writing) and waits for its workers.
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // --- window thread
  // "生成数据包": validates, prepares the location and the state, starts the workers.
  GenerateResult generatePackage();
  // "暂停" / "继续".
  void pauseResume();
  // "停止": asks, then stops with or without writing the gathered rows.
  void stopRun();

  // --- any thread
  bool isRunning() const;
  RunState state() const;  // a copy taken under runLock
  // The CSV path of the last run that wrote (or would write) a package.
  std::string lastPackagePath() const;

  // Told on the window thread, in the order the log lines came.
  [[nodiscard]] Subscription subscribeProgress(std::function<void(const RunProgressEvent&)> fn) {
    return m_signals->progress.connect(std::move(fn));
  }
  [[nodiscard]] Subscription subscribeOutcome(std::function<void(const RunOutcome&)> fn) {
    return m_signals->outcome.connect(std::move(fn));
  }

 private:
  void worker(int w);
  bool checkPoint();
  // The one end of every run, once no worker collects any more: the last
  // worker's finish and both answers to "停止" come here.
  void endRun(const RunEnding& ending);
  // "停止" -> "是": the items no worker took, as failed before they started.
  void nameItemsNotTaken();
  void waitForWorkers();  // window thread: keeps the window alive meanwhile
  void joinWorkers();
  // Logs an item's line and tells its progress event (worker threads).
  void tellProgress(ItemProgress progress, int w, long n, long total, const std::function<void()>& logLine);

  struct Signals {
    Signal<const RunProgressEvent&> progress;
    Signal<const RunOutcome&> outcome;
  };

  BatchRunParts m_parts;
  // Shared with progress posted to the window thread, which may run after
  // the run object is gone.
  std::shared_ptr<Signals> m_signals = std::make_shared<Signals>();
  mutable std::mutex m_runLock;
  std::mutex m_tellMutex;
  std::condition_variable m_wake;
  RunState m_state;
  std::vector<std::jthread> m_workers;  // the five collection workers, joined at the end of the run
  int m_exitedWorkers = 0;
  bool m_running = false;
  bool m_finishing = false;
  bool m_stopping = false;  // window thread only
  std::string m_csvPath;
  std::string m_outputFolder;
  std::string m_picFolder;  // GBK
};

}  // namespace jhc
