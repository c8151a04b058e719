#include "session/app_session.hpp"

#include <cstring>
#include <system_error>

#include "collect/collect_item.hpp"
#include "io/file_io.hpp"
#include "io/read_limits.hpp"
#include "itemlist/item_list_file.hpp"
#include "itemlist/item_page_sources.hpp"
#include "net/net_config.hpp"
#include "package/portable_package.hpp"
#include "session/run_log_file.hpp"
#include "settings/ini_file.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {

AppSession::AppSession(SessionSeams seams, StartupConfig config)
    : m_seams(std::move(seams)),
      m_config(std::move(config)),
      m_log(m_seams.window, m_seams.clock),
      m_fileDialogs(
          m_seams.dialogs, [this] { return m_output.outputFolder(); }, m_seams.desktopFolder),
      m_listing(m_list, m_log, m_seams.window, m_seams.dialogs, makePageSources(),
                ItemListingHosts{m_config.endpoints.marketplaceItemHost, m_config.endpoints.mallItemHost}),
      m_categoryCache(m_seams.places.categoryCache.empty() ? m_seams.dataFolder : m_seams.places.categoryCache),
      m_collector(m_network, m_log, makeCollectSetup(), m_seams.clock),
      m_run(BatchRunParts{m_seams.window, m_list, m_log, m_seams.dialogs, m_settings, m_output, m_controls,
                          m_completion, m_config.credentials, m_collector, m_seams.desktopFolder, m_seams.clock,
                          m_seams.dataFolder / kRescueFolder}) {
  if (!m_config.caFile.empty()) SetCaFile(m_config.caFile.string());
  // One proxy per process: a session without one also leaves none behind.
  SetProxy(m_config.proxy);
  SetConnectionReuse(m_config.reuse);
  SetTlsGroups(m_config.tlsGroups);
  SetReadLimits(m_config.limits);
  m_listing.setSkipDuplicates([this] { return m_sellerOptions.values().skipDuplicates; });
  m_runOutcome = m_run.subscribeOutcome([this](const RunOutcome& outcome) { finishOutcome(outcome); });
  m_completion.setHelpPages(page(OwnPage::WhyFailed), page(OwnPage::UploadHelp));
  if (m_seams.keptListTimer)
    m_keptListWatch = m_list.subscribe([this](const ItemListChange& change) {
      // The kept file holds the rows, not the selection or the count text.
      using Kind = ItemListChange::Kind;
      if (change.kind == Kind::RowsInserted || change.kind == Kind::RowsRemoved || change.kind == Kind::Reset ||
          change.kind == Kind::CellChanged)
        keptListChanged();
    });
}

void AppSession::keptListChanged() {
  if (m_keptListDue || !m_sellerOptions.values().keepListBetweenStarts) return;
  m_keptListDue = true;
  m_seams.keptListTimer([self = std::weak_ptr<AppSession*>(m_self)] {
    const auto alive = self.lock();
    if (!alive) return;
    AppSession& session = **alive;
    if (!session.m_keptListDue) return;
    session.keepListForNextStart();
  });
}

AppSession::~AppSession() = default;

ItemPageSources AppSession::makePageSources() {
  if (m_seams.browser == nullptr)
    return FetchItemPageSources(m_seams.window, m_log, m_config.endpoints.securityCheckHost);
  m_browserContext = std::make_unique<BrowserReadContext>(BrowserReadContext{
      *m_seams.browser, m_seams.window, &m_log, m_config.endpoints.securityCheckHost, m_seams.browserWaitStep});
  return WebItemPageSources(m_seams.window, *m_browserContext);
}

CollectItemSetup AppSession::makeCollectSetup() {
  CollectItemSetup setup = MakeCollectItemSetup(m_config.endpoints, m_settings, m_seams.window, m_categoryCache);
  // The run starts on the window thread, where the model lives.
  setup.sellerOptions = [this] { return m_sellerOptions.values(); };
  setup.dataFolder = m_seams.dataFolder;
  return setup;
}

AddToListOutcome AppSession::addToList(const std::string& addressBox, CollectionMode mode) {
  // The window goes on while pages are read; a click meanwhile that lists
  // again is refused by the listing and must not end the outer one's hold.
  const bool outer = !m_listing.isRunning();
  if (outer) m_controls.setListing(true);
  AddToListOutcome outcome = m_listing.addToList(addressBox, mode);
  if (outer) m_controls.setListing(false);
  m_unread.insert(m_unread.end(), outcome.unread.begin(), outcome.unread.end());
  return outcome;
}

std::size_t AppSession::relistAddressRows(CollectionMode mode) {
  std::vector<std::string> addresses;
  for (std::size_t i = m_list.rowCount(); i-- > 0;) {
    const ItemRow& row = m_list.row(i);
    if (!row.itemId.empty() || Trim(row.address).empty()) continue;
    addresses.insert(addresses.begin(), row.address);
    m_list.removeAt(i);
  }
  if (addresses.empty()) return 0;
  m_list.updateCountText();
  for (const std::string& address : addresses) addToList(address, mode);
  return addresses.size();
}

ListFileOutcome AppSession::saveFailedListTo(const std::string& path, PartialItems partial) const {
  return SaveItemRowsTo(FailedListRows(m_list.rows(), m_lastOutcome ? &*m_lastOutcome : nullptr, m_unread, partial),
                        path);
}

OutputChoice AppSession::chooseOutputLocation() { return ChooseOutputLocation(m_output, m_fileDialogs); }

ListFileOutcome AppSession::importList() { return ImportItemList(m_list, m_fileDialogs); }

std::optional<std::string> AppSession::choosePackageFile() {
  FileChoice choice;
  choice.title = "打开数据包";
  choice.filter = "淘宝助理数据包(*.csv)|*.csv";
  choice.defaultExtension = "csv";
  return m_fileDialogs.chooseOpenFile(choice);
}

ListFileOutcome AppSession::exportList() { return ExportItemList(m_list, m_fileDialogs); }

std::size_t AppSession::deleteSelected() {
  const std::size_t before = m_list.rowCount();
  DeleteSelectedRows(m_list);
  return before - m_list.rowCount();
}

std::size_t AppSession::clearList() {
  const std::size_t before = m_list.rowCount();
  ClearItemList(m_list);
  return before;
}

bool AppSession::copyItemAddress() {
  const bool current = m_list.currentRow().has_value();
  CopyItemAddress(m_list, m_seams.desktop);
  return current;
}

bool AppSession::copyItemName() {
  const bool current = m_list.currentRow().has_value();
  CopyItemName(m_list, m_seams.desktop);
  return current;
}

bool AppSession::openItemInBrowser() { return OpenItemInBrowser(m_list, m_seams.desktop); }

bool AppSession::openListInExcel() {
  const std::string folder = m_seams.cacheFolder ? m_seams.cacheFolder() : std::string();
  return OpenListInExcel(m_list, folder, m_seams.desktop, m_seams.window);
}

namespace {
constexpr const char* kKeptListFileName = "kept-list.txt";
}  // namespace

ListFileOutcome AppSession::keepListForNextStart() {
  m_keptListDue = false;
  if (!m_sellerOptions.values().keepListBetweenStarts) return {ListFileResult::Cancelled, 0, {}, {}};
  const std::filesystem::path file = m_seams.dataFolder / kKeptListFileName;
  const FileOutcome written = WriteFileAtomically(file, FormatItemListFile(m_list.rows()));
  if (written) {
    m_keptListFailing = false;
    return {ListFileResult::Done, m_list.rowCount(), PathToGbk(file), {}};
  }
  const std::string message =
      kKeptListFailedMessage + PathToGbk(file) + "（" + Utf8ToGbk(written.error().reason()) + "）";
  m_log.appendLog("  " + message + "\r\n");
  // Once per streak of failures: a list changing all the time would
  // otherwise bury the seller in boxes.
  if (!m_keptListFailing)
    m_seams.dialogs.messageBox(message, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
  m_keptListFailing = true;
  return {ListFileResult::Failed, 0, PathToGbk(file), Utf8ToGbk(written.error().reason())};
}

ListFileOutcome AppSession::restoreKeptList() {
  if (!m_sellerOptions.values().keepListBetweenStarts) return {ListFileResult::Cancelled, 0, {}, {}};
  const std::filesystem::path file = m_seams.dataFolder / kKeptListFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {ListFileResult::Cancelled, 0, {}, {}};
  return restoreListFrom(PathToGbk(file));
}

SettingsLoad AppSession::loadSettings() {
  const std::filesystem::path file = m_seams.dataFolder / "options.ini";
  std::error_code ec;
  const bool there = std::filesystem::is_regular_file(file, ec);
  LoadSettings(IniFile(file), m_settings);
  m_sellerOptions.setValues(ReadSellerOptions(IniFile(file)));
  if (!there) return {SettingsLoadResult::Defaults, {}};
  std::string bytes;
  const std::size_t limit = CurrentReadLimits().optionsFileBytes;
  SettingsLoad load;
  const FileOutcome read = ReadFileUpTo(file, limit, bytes);
  if (read) return {SettingsLoadResult::Loaded, {}};
  if (read.error().tooLarge())
    load = {SettingsLoadResult::TooLarge, "配置文件过大（超过 " + std::to_string(limit / kMebibyte) +
                                              " MB），未读取，本次使用默认设置：" + PathToGbk(file)};
  else
    load = {SettingsLoadResult::Unreadable,
            "无法读取配置文件（" + Utf8ToGbk(read.error().reason()) + "），本次使用默认设置：" + PathToGbk(file)};
  // The seller's saved options are not in force: said where the seller looks.
  m_log.appendLog("  " + load.reason + "\r\n");
  m_seams.dialogs.messageBox(load.reason, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Warning);
  return load;
}

SaveSettingsOutcome AppSession::saveSettings() {
  IniFile ini(m_seams.dataFolder / "options.ini");
  // The seller's options go first, so "已经保存！" at the end covers them too.
  // Left at their defaults and never stored, they stay out of the file.
  const SellerOptionValues& seller = m_sellerOptions.values();
  if (auto problem = CheckSellerOptions(seller)) {
    m_seams.dialogs.messageBox(*problem, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Warning);
    return SaveSettingsOutcome::InvalidSellerOption;
  }
  if (!(seller == SellerOptionValues{} && ReadSellerOptions(ini) == SellerOptionValues{})) {
    if (auto failed = WriteSellerOptions(seller, ini)) {
      m_seams.dialogs.messageBox(*failed, kDefaultMessageTitle, MessageButtons::Ok, MessageIcon::Error);
      return SaveSettingsOutcome::WriteFailed;
    }
  }
  return SaveSettings(m_settings, ini, m_seams.dialogs);
}

void AppSession::finishOutcome(RunOutcome outcome) {
  if (outcome.written && m_sellerOptions.values().zipPackage) {
    // The picture folder is the CSV's name without its extension.
    const std::filesystem::path csv = GbkToPath(outcome.csvPath);
    std::filesystem::path pictures = csv;
    pictures.replace_extension();
    const ZipOutcome zip = WritePackageZip(csv, pictures);
    if (zip.written) {
      outcome.zipPath = PathToGbk(zip.zipFile);
      m_log.appendLog("  压缩包写成功！" + outcome.zipPath + "\r\n");
    } else {
      outcome.zipError = zip.error;
      m_log.appendLog("  " + zip.error + "\r\n");
    }
  }
  m_lastOutcome = outcome;
  writeRunLog(outcome);
  // The list the run leaves (the rows that failed or never started) is kept
  // now, not only when the timer comes.
  if (m_seams.keptListTimer) keepListForNextStart();
  m_outcome.emit(outcome);
}

void AppSession::writeRunLog(RunOutcome& outcome) {
  if (!m_recordingRun) return;
  // Lines logged on this thread are in already; so are the workers', whose
  // posts came before the end of the run.
  m_runLineFeed.reset();
  m_recordingRun = false;
  const RunLogWrite log = WriteRunLog(runLogFolder(), m_runStart, m_runLines);
  m_runLines.clear();
  if (log.written) {
    outcome.logPath = PathToGbk(log.file);
    m_log.appendLog(kRunLogWrittenLine + outcome.logPath + "\r\n");
  } else {
    outcome.logError = log.error;
    m_log.appendLog(kRunLogFailedLine + log.error + "\r\n");
  }
}

GenerateResult AppSession::generatePackage() {
  // A click during a run changes nothing, the run's recording included.
  if (m_run.isRunning()) return m_run.generatePackage();
  // A run started during a listing would collect part of a list still growing.
  if (m_listing.isRunning()) return GenerateResult::ListingUnderWay;
  m_runStart = m_seams.clock.now();
  m_runLines.clear();
  m_runLineFeed = m_log.subscribe([this](std::string_view line) { m_runLines.append(line); });
  m_recordingRun = true;
  const GenerateResult result = m_run.generatePackage();
  if (result != GenerateResult::Started) {
    m_runLineFeed.reset();
    m_recordingRun = false;
    m_runLines.clear();
  }
  return result;
}

void AppSession::pauseResume() { m_run.pauseResume(); }

void AppSession::stopRun() { m_run.stopRun(); }

std::filesystem::path AppSession::runLogFolder() const {
  return m_seams.places.runLogs.empty() ? m_seams.dataFolder / kRunLogFolder : m_seams.places.runLogs;
}

}  // namespace jhc
