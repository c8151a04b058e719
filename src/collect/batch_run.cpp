#include "collect/batch_run.hpp"

#include <algorithm>
#include <system_error>

#include "collect/package_cleaning.hpp"
#include "itemlist/list_commands.hpp"
#include "package/package_row.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {

// ---------------------------------------------------------------- collector

PipelineItemCollector::PipelineItemCollector(CollectNetwork& network, OperationLog& log, CollectItemSetup setup,
                                             const Clock& clock)
    : m_network(network), m_log(log), m_setup(std::move(setup)), m_clock(clock) {}

void PipelineItemCollector::beginRun(const std::string& picFolder) {
  m_setup.picFolder = picFolder;
  m_setup.seller = m_setup.sellerOptions ? PrepareSellerRules(m_setup.sellerOptions(), m_setup.dataFolder,
                                                              [this](std::string_view line) { m_log.appendLog(line); })
                                         : SellerRules{};
  m_network.resumeTransfers();
}

void PipelineItemCollector::stopTransfers() { m_network.stopTransfers(); }

CollectedItem PipelineItemCollector::collect(const ItemJob& job, const CollectEnvironment::CheckPoint& proceed) {
  CollectEnvironment env(
      m_network, [this](std::string_view message) { m_log.appendLog(message); }, proceed, m_clock);
  return CollectItem(job, m_setup, env);
}

// ---------------------------------------------------------------- state

std::string RunState::packageRows() const { return JoinRows(rows); }

namespace {

std::string Count(long n) { return std::to_string(n); }

// A list text inside a log line: no control byte, so the line stays one line.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}

// The gathered rows cleaned by the live settings, joined for the file.
std::string CleanedRows(std::vector<GatheredRow> rows, const LiveOptions& live, const RunEnding& ending,
                        OperationLog& log) {
  std::string text = JoinRows(rows);
  if (ending.promotion == PromotionStep::BySettings && live.removePromotionTables &&
      FindGbk(text, "TABLE", 0, Case::Ignore) != std::string::npos) {
    log.appendLog("  根据设置，正在进行去除促销表格处理……\r\n");
    RemovePromotionTables(rows);
    text = JoinRows(rows);
    log.appendLog("  促销表格处理完毕\r\n");
  }
  if (live.linkMode != LinkMode::Leave && FindGbk(text, "href", 0, ending.linkSearch) != std::string::npos) {
    log.appendLog("  根据设置，正在进行描述超链接处理……\r\n");
    if (live.linkMode == LinkMode::Remove)
      RemoveLinks(rows);
    else
      ReplaceLinks(rows, live.replacementLink);
    text = JoinRows(rows);
    log.appendLog("  描述超链接处理完毕\r\n");
  }
  return text;
}

// The folder part (separator included) and the name before its first ".".
void SplitPackagePath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of(kPathSeparator);
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  name = file.substr(0, file.find('.'));
}

// One line per failed item, in list order, so that nobody has to diff the
// list against the package to learn which items are missing.
std::vector<FailedItem> InListOrder(std::vector<FailedItem> failed) {
  std::sort(failed.begin(), failed.end(),
            [](const FailedItem& a, const FailedItem& b) { return a.itemNumber < b.itemNumber; });
  return failed;
}

std::vector<PartialItem> InListOrder(std::vector<PartialItem> partial) {
  std::sort(partial.begin(), partial.end(),
            [](const PartialItem& a, const PartialItem& b) { return a.itemNumber < b.itemNumber; });
  return partial;
}

}  // namespace

std::string FailedItemLine(const FailedItem& f, long total) {
  return "失败 第：" + Count(f.itemNumber) + "/" + Count(total) + " 个宝贝  ID：" + f.itemId + "  失败步骤：" +
         std::string(FailedStepText(f.step)) + (f.reason.empty() ? "" : "  原因：" + f.reason);
}

RunCollected CollectedOf(const RunOutcome& outcome) {
  if (outcome.doneItems <= 0) return RunCollected::None;
  return outcome.failedItems == 0 ? RunCollected::Every : RunCollected::Some;
}

std::string NothingCollectedLine(const RunOutcome& outcome) {
  std::string line = "没有采集到任何宝贝";
  for (const FailedItem& f : outcome.failures)
    if (!f.reason.empty()) return line + "（" + f.reason + "）";
  return line;
}

namespace {

// failed in list order. The items a stop left untouched are one line: there
// may be hundreds, and they would bury the totals.
void LogFailedItems(OperationLog& log, const std::vector<FailedItem>& failed, long total) {
  long notStarted = 0;
  for (const FailedItem& f : failed) {
    if (f.step == FailedStep::NotStarted) {
      ++notStarted;
      continue;
    }
    log.appendLog("  " + FailedItemLine(f, total) + "\r\n");
  }
  if (notStarted > 0) log.appendLog("  停止前未开始的宝贝：" + Count(notStarted) + " 个，仍在列表中\r\n");
}

// Creates the picture folder; the error text names it when that fails (a
// file of that name, no permission, a full disk).
std::string MakePictureFolder(const std::string& picFolder) {
  std::error_code ec;
  const std::filesystem::path path = GbkToPath(picFolder);
  std::filesystem::create_directories(path, ec);
  if (!ec && std::filesystem::is_directory(path, ec)) return {};
  std::string error = kPictureFolderFailedMessage + picFolder;
  const std::string reason = ec ? ec.message() : std::string("同名文件已存在");
  return error + "（" + Utf8ToGbk(reason) + "）";
}

}  // namespace

// ---------------------------------------------------------------- run

BatchRun::BatchRun(BatchRunParts parts) : m_parts(std::move(parts)) {}

BatchRun::~BatchRun() {
  {
    std::lock_guard lock(m_runLock);
    m_state.stopRequested = true;
    m_state.pauseRequested = false;
  }
  m_wake.notify_all();
  m_parts.collector.stopTransfers();
  waitForWorkers();
  joinWorkers();
}

bool BatchRun::isRunning() const {
  std::lock_guard lock(m_runLock);
  return m_running;
}

RunState BatchRun::state() const {
  std::lock_guard lock(m_runLock);
  return m_state;
}

std::string BatchRun::lastPackagePath() const {
  std::lock_guard lock(m_runLock);
  return m_csvPath;
}

void BatchRun::joinWorkers() {
  for (std::jthread& t : m_workers)
    if (t.joinable()) t.join();
  m_workers.clear();
}

void BatchRun::waitForWorkers() {
  std::unique_lock lock(m_runLock);
  const auto allOut = [&] { return m_exitedWorkers >= static_cast<int>(m_workers.size()); };
  if (!m_parts.window.isCurrent()) {
    m_wake.wait(lock, allOut);
    return;
  }
  // Workers may be waiting for the window thread; keep serving them.
  while (!allOut()) {
    lock.unlock();
    m_parts.window.processPendingEvents();
    lock.lock();
    m_wake.wait_for(lock, std::chrono::milliseconds(2), allOut);
  }
}

void BatchRun::tellProgress(ItemProgress progress, int w, long n, long total, const std::function<void()>& logLine) {
  // One worker at a time logs its line and posts its event, so events come in
  // the order of the lines and their counts only grow.
  std::lock_guard tell(m_tellMutex);
  logLine();
  RunProgressEvent event{progress, w, n, total};
  {
    std::lock_guard lock(m_runLock);
    if (progress != ItemProgress::Started) {
      m_state.finishedItems += 1;
      if (progress == ItemProgress::Failed) m_state.failedItems += 1;
    }
    event.finishedItems = m_state.finishedItems;
    event.failedItems = m_state.failedItems;
    event.doneItems = event.finishedItems - event.failedItems;
  }
  m_parts.window.post([signals = m_signals, event] { signals->progress.emit(event); });
}

GenerateResult BatchRun::generatePackage() {
  {
    std::lock_guard lock(m_runLock);
    if (m_running) return GenerateResult::AlreadyRunning;
  }
  ItemList& list = m_parts.list;
  OutputLocation& output = m_parts.output;
  if (list.empty()) return GenerateResult::EmptyList;

  if (output.showsHint()) {
    const std::string folder =
        JoinPath(m_parts.desktopFolder ? m_parts.desktopFolder() : std::string(), kDefaultPackageFolder);
    std::error_code ec;
    std::filesystem::create_directories(GbkToPath(folder), ec);
    // Two runs within one second would share a name and the second would
    // overwrite the first package: count on to a free second instead.
    long long seconds = std::stoll(UnixTimestampText(true, m_parts.clock));
    std::string path;
    for (int tries = 0; tries < 1000; ++tries, ++seconds) {
      path = JoinPath(folder, "csv" + std::to_string(seconds) + ".csv");
      const std::string pictures = JoinPath(folder, "csv" + std::to_string(seconds));
      if (!std::filesystem::exists(GbkToPath(path), ec) && !std::filesystem::exists(GbkToPath(pictures), ec)) break;
    }
    std::string outputFolder, packageName;
    SplitPackagePath(path, outputFolder, packageName);
    output.setPathBoxText(path);
    output.setOutputFolder(outputFolder);
    output.setPackageName(packageName);
  }

  if (list.rowCount() > kMaxItemsPerRun) {
    m_parts.dialogs.messageBox(kTooManyItemsMessage, kTooManyItemsTitle, MessageButtons::Ok, MessageIcon::Information);
    return GenerateResult::TooManyItems;
  }

  for (std::size_t i = list.rowCount(); i-- > 0;)
    if (list.cell(i, ItemColumn::ItemId).empty()) list.removeAt(i);
  m_parts.log.appendLog("  去除空ID宝贝【实际宝贝数量为" + Count(static_cast<long>(list.rowCount())) +
                        "  个宝贝】\r\n");
  list.updateCountText();

  // A folder under the package's name would refuse the write only after the
  // whole run.
  {
    std::error_code ec;
    if (std::filesystem::is_directory(GbkToPath(output.pathBoxText()), ec)) {
      const std::string error = kPackagePathIsFolderMessage + output.pathBoxText();
      m_parts.log.appendLog("  " + error + "\r\n");
      m_parts.dialogs.messageBox(error, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
      return GenerateResult::PackagePathIsFolder;
    }
  }

  // Without its picture folder the run would write rows naming files that do
  // not exist: it stops here, before any item.
  const std::string picFolder = output.outputFolder() + output.packageName();
  if (const std::string error = MakePictureFolder(picFolder); !error.empty()) {
    m_parts.log.appendLog("  " + error + "\r\n");
    m_parts.dialogs.messageBox(error, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
    return GenerateResult::NoPictureFolder;
  }

  joinWorkers();
  {
    std::lock_guard lock(m_runLock);
    m_state = RunState{};
    m_state.totalItems = static_cast<long>(list.rowCount());
    m_exitedWorkers = 0;
    m_finishing = false;
    m_running = true;
    m_csvPath = output.pathBoxText();
    m_outputFolder = output.outputFolder();
    m_picFolder = picFolder;
  }

  m_parts.collector.beginRun(picFolder);

  m_parts.controls.setRunning();
  for (int w = 1; w <= kCollectionWorkers; ++w) m_workers.emplace_back([this, w] { worker(w); });
  return GenerateResult::Started;
}

bool BatchRun::checkPoint() {
  std::unique_lock lock(m_runLock);
  m_wake.wait(lock, [&] { return !m_state.pauseRequested || m_state.stopRequested; });
  return !m_state.stopRequested;
}

void BatchRun::worker(int w) {
  std::size_t c = 0;
  long n = 0;
  long total = 0;
  bool stopped = false;
  const CollectEnvironment::CheckPoint proceed = [this] { return checkPoint(); };
  while (true) {
    if (!checkPoint()) {
      stopped = true;
      break;
    }
    {
      std::lock_guard lock(m_runLock);
      if (m_state.nextItem >= m_state.totalItems) break;
      n = ++m_state.nextItem;
      total = m_state.totalItems;
    }
    const CredentialList& credentials = m_parts.credentials;
    if (c == credentials.size()) c = 0;
    c += 1;

    ItemJob job;
    job.position = {w, n, total};
    job.credential = c <= credentials.size() ? &credentials[c - 1] : nullptr;
    ItemRow listRow;
    m_parts.window.call([&] {
      const std::size_t row = static_cast<std::size_t>(n - 1);
      if (row >= m_parts.list.rowCount()) return;
      listRow = m_parts.list.row(row);
    });
    job.itemId = listRow.itemId;
    const std::string& title = listRow.title;
    tellProgress(ItemProgress::Started, w, n, total, [&] {
      m_parts.log.appendLog("线程：" + std::to_string(w) + "  开始下载 第：" + Count(n) + "/" + Count(total) +
                            " 个宝贝:" + OneLine(title) + "\r\n");
    });

    CollectedItem collected = m_parts.collector.collect(job, proceed);
    std::optional<GatheredRow>& row = collected.row;
    bool stopNow = false;
    const bool gotRow = row.has_value();
    {
      std::lock_guard lock(m_runLock);
      stopNow = m_state.stopRequested;
      // A row that was whole before the stop still counts.
      if (row) {
        m_state.rows.push_back(std::move(*row));
        m_state.doneItems += 1;
        if (collected.missing.any()) m_state.partial.push_back({n, listRow, collected.missing});
        if (collected.longTitle) m_state.longTitles += 1;
        if (collected.localPictures) m_state.localPictures = true;
      } else {
        // A collector that names no step failed at the title, the one
        // failure every item can have.
        m_state.failed.push_back({n, job.itemId,
                                  stopNow ? FailedStep::Stopped : collected.failedStep.value_or(FailedStep::Title),
                                  stopNow ? std::string() : collected.failureReason});
      }
    }
    if (gotRow)
      m_parts.window.call([&] {
        const std::size_t index = static_cast<std::size_t>(n - 1);
        if (index < m_parts.list.rowCount()) m_parts.list.setSelected(index, true);
      });
    if (stopNow && !gotRow) {
      stopped = true;
      break;
    }
    tellProgress(gotRow ? ItemProgress::Finished : ItemProgress::Failed, w, n, total, [&] {
      m_parts.log.appendLog(" 线程：" + std::to_string(w) + " 第：" + Count(n) + "/" + Count(total) +
                            " 个宝贝 下载完成！\r\n");
    });
  }

  bool last = false;
  if (!stopped) {
    std::lock_guard lock(m_runLock);
    // A stop that came while this worker was leaving takes over the ending.
    if (!m_state.stopRequested) {
      m_state.finishedWorkers += 1;
      last = m_state.finishedWorkers == kCollectionWorkers;
      if (last) m_finishing = true;
    }
  }
  if (last) endRun({RunEnd::Completed, Case::Ignore, PromotionStep::BySettings, LastTaken{w, n}});
  {
    std::lock_guard lock(m_runLock);
    m_exitedWorkers += 1;
  }
  m_wake.notify_all();
}

void BatchRun::nameItemsNotTaken() {
  long first = 0, last = 0;
  {
    std::lock_guard lock(m_runLock);
    first = m_state.nextItem + 1;
    last = m_state.totalItems;
  }
  if (first > last) return;
  std::vector<FailedItem> notTaken;
  m_parts.window.call([&] {
    for (long n = first; n <= last; ++n) {
      const std::size_t row = static_cast<std::size_t>(n - 1);
      notTaken.push_back({n,
                          row < m_parts.list.rowCount() ? m_parts.list.cell(row, ItemColumn::ItemId) : "",
                          FailedStep::NotStarted,
                          {}});
    }
  });
  std::lock_guard lock(m_runLock);
  m_state.failed.insert(m_state.failed.end(), notTaken.begin(), notTaken.end());
}

void BatchRun::endRun(const RunEnding& ending) {
  OperationLog& log = m_parts.log;
  const bool writes = ending.end != RunEnd::StoppedWithoutWriting;
  // Items no worker took are failed too, so the named failures add up.
  if (writes) nameItemsNotTaken();

  // What the run gathered; no worker changes it any more.
  RunOutcome outcome;
  outcome.end = ending.end;
  std::vector<GatheredRow> rows;
  std::string outputFolder, picFolder;
  {
    std::lock_guard lock(m_runLock);
    outcome.totalItems = m_state.totalItems;
    outcome.doneItems = m_state.doneItems;
    outcome.failedItems = m_state.totalItems - m_state.doneItems;
    if (writes) m_state.failedItems = outcome.failedItems;
    outcome.failures = InListOrder(m_state.failed);
    outcome.partials = InListOrder(m_state.partial);
    outcome.longTitles = m_state.longTitles;
    outcome.localPictures = m_state.localPictures;
    rows = m_state.rows;
    outputFolder = m_outputFolder;
    picFolder = m_picFolder;
    if (writes) outcome.csvPath = m_csvPath;
  }
  const long total = outcome.totalItems;

  if (!writes) {
    // The list, the gathered rows and the pictures stay as they are.
    m_parts.window.call([&] {
      m_parts.controls.setIdle();
      m_signals->outcome.emit(outcome);
    });
    return;
  }

  const std::string text = CleanedRows(std::move(rows), ReadLiveOptions(m_parts.window, m_parts.settings), ending, log);
  LogFailedItems(log, outcome.failures, total);
  if (CollectedOf(outcome) == RunCollected::None) log.appendLog("  " + NothingCollectedLine(outcome) + "\r\n");
  if (ending.lastTaken)
    log.appendLog("  线程：" + std::to_string(ending.lastTaken->worker) + " 第：" + Count(ending.lastTaken->item) +
                  "/" + Count(total) + " 个宝贝 下载完成！成功： " + Count(outcome.doneItems) + " 失败：" +
                  Count(outcome.failedItems) + " 正在写文件...\r\n");
  if (ending.lastTaken && outcome.partialItems() > 0)
    log.appendLog("  信息不全： " + Count(outcome.partialItems()) + "\r\n");

  const PackageWriteResult written =
      WritePackageFile(text, m_parts.settings.packageVersion(), GbkToPath(outcome.csvPath), GbkToPath(picFolder));
  // A failed write is said so, and the collected rows stay in the list so
  // that nothing gathered in this run is lost without a trace.
  if (written.ok)
    log.appendLog(" 文件写成功！\r\n");
  else
    log.appendLog(" 文件写入失败！" + written.error + "\r\n");
  log.appendLog(" 数据包存放位置" + outcome.csvPath + "\r\n");
  if (outcome.localPictures) log.appendLog(std::string("  ") + kLocalPicturesNote + "\r\n");
  outcome.written = written.ok;
  if (!written.ok) outcome.error = written.error;
  // The rows of a failed write are not lost with it: they go to a file of
  // their own in the data folder, naming the pictures where they are.
  if (!written.ok && !m_parts.rescueFolder.empty()) {
    const RescueWriteResult rescued =
        WriteRescuePackageFile(text, m_parts.settings.packageVersion(), m_parts.rescueFolder);
    if (rescued.ok) {
      outcome.rescuePath = PathToGbk(rescued.file);
      log.appendLog(kRescuedLine + outcome.rescuePath + "（图片在：" + picFolder + "）\r\n");
    } else {
      outcome.rescueError = rescued.error;
      log.appendLog(kRescueFailedLine + rescued.error + "\r\n");
    }
  }

  m_parts.window.call([&] {
    {
      // Idle from here on: a new run may start as soon as the buttons allow it.
      std::lock_guard lock(m_runLock);
      m_running = false;
    }
    m_parts.output.setPathBoxText(kOutputPathHint);
    // The collected rows go by position, not by title: a failed row with the
    // same title as a collected one must stay for the next try.
    if (written.ok) RemoveSelectedRows(m_parts.list);
    CompletionSummary summary{total,
                              outcome.doneItems,
                              outcome.failedItems,
                              outputFolder,
                              outcome.rescuePath,
                              outcome.partialItems(),
                              written.ok ? outcome.csvPath : std::string(),
                              outcome.longTitles,
                              outcome.localPictures ? kLocalPicturesNote : ""};
    m_parts.completion.open(std::move(summary));
    m_parts.controls.setIdle();
    m_signals->outcome.emit(outcome);
  });
}

void BatchRun::pauseResume() {
  const PauseState next =
      m_parts.controls.state().pause == PauseState::Paused ? PauseState::NotPaused : PauseState::Paused;
  {
    std::lock_guard lock(m_runLock);
    m_state.pauseRequested = next == PauseState::Paused;
  }
  m_wake.notify_all();
  m_parts.controls.setPause(next);
}

void BatchRun::stopRun() {
  // Waiting for the workers keeps the window alive, so the button can be
  // pressed again meanwhile: one stop is enough.
  if (m_stopping) return;
  m_stopping = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_stopping};
  const MessageAnswer answer = m_parts.dialogs.messageBox(kStopQuestionText, kStopQuestionTitle,
                                                          MessageButtons::YesNoCancel, MessageIcon::Question);
  if (answer == MessageAnswer::Cancel) return;
  {
    std::lock_guard lock(m_runLock);
    if (!m_running) return;
    m_state.stopRequested = true;
    m_state.pauseRequested = false;
  }
  m_wake.notify_all();
  m_parts.collector.stopTransfers();
  waitForWorkers();
  bool finishedAnyway = false;
  {
    std::lock_guard lock(m_runLock);
    // The last worker was already writing the package: that is the ending.
    finishedAnyway = m_finishing;
    m_running = false;
  }
  joinWorkers();
  if (finishedAnyway) return;
  endRun({answer == MessageAnswer::Yes ? RunEnd::Stopped : RunEnd::StoppedWithoutWriting, Case::Sensitive,
          PromotionStep::Skipped, std::nullopt});
}

}  // namespace jhc
