// The session as a front end uses it: built from seams, driven by commands,
// told by outcomes and run events. Network answers come from the sample
// marketplace on loopback.
#include "session/app_session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "collect/price_rule.hpp"
#include "core/queue_window_thread.hpp"
#include "net/net_config.hpp"
#include "settings/data_folder.hpp"
#include "support/core_recording_desktop.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/itemlist_loopback_browser.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using test::SampleMarket;

class SessionOnMarket : public test::MarketSuite {
 protected:
  static StartupConfig Config() {
    StartupConfigLoad load = LoadStartupConfig(s_market->startupIni());
    if (!load.ok()) throw std::runtime_error(load.error.message);
    return std::move(*load.config);
  }

  SessionSeams seams(PageBrowser* browser = nullptr) {
    return SessionSeams{m_window,
                        m_dialogs,
                        m_desktop,
                        m_clock,
                        browser,
                        [this](std::chrono::milliseconds) {
                          ++m_waitSteps;
                          if (m_duringWait) m_duringWait();
                        },
                        [this] { return PathToGbk(m_dir.path() / "desktop"); },
                        [this] { return PathToGbk(m_dir.path() / "cache"); },
                        m_dir.path() / "options"};
  }

  std::string item(const std::string& id) const { return s_market->baseUrl() + "/item.htm?id=" + id; }
  // A category of two result pages.
  std::string category() const {
    return "http://" + s_market->shopHost("shop-c") + "/search.htm?search=y&catId=6001&x=1";
  }

  test::TempDir m_dir;
  QueueWindowThread m_window;
  ScriptedDialogs m_dialogs;
  RecordingDesktop m_desktop;
  FixedClock m_clock{{2015, 8, 13, 9, 5, 7, 0}};
  int m_waitSteps = 0;
  // Runs inside each wait of a browser read, as the window's clicks do.
  std::function<void()> m_duringWait;
};

TEST_F(SessionOnMarket, AWholeJobIsToldThroughOutcomesAndEvents) {
  AppSession session(seams(), Config());
  std::vector<RunProgressEvent> events;
  std::optional<RunOutcome> outcome;
  const Subscription progress = session.subscribeProgress([&](const RunProgressEvent& e) { events.push_back(e); });
  const Subscription ended = session.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });

  const AddToListOutcome single = session.addToList(item("520000000101"), CollectionMode::SingleItem);
  EXPECT_EQ(single.result, AddToListResult::Listed);
  EXPECT_EQ(single.rowsAdded, 1u);
  const AddToListOutcome unknown = session.addToList(item("599999999999"), CollectionMode::SingleItem);
  EXPECT_EQ(unknown.result, AddToListResult::Listed);
  EXPECT_EQ(unknown.rowsAdded, 0u);
  ASSERT_EQ(session.itemList().rowCount(), 1u);
  session.addToList(item("530000000201"), CollectionMode::SingleItem);

  const std::string csv = PathToGbk(m_dir.path() / "out" / "包.csv");
  std::filesystem::create_directories(m_dir.path() / "out");
  m_dialogs.answerSave(csv);
  EXPECT_EQ(session.chooseOutputLocation(), OutputChoice::Chosen);

  EXPECT_EQ(session.generatePackage(), GenerateResult::Started);
  EXPECT_TRUE(session.isRunning());
  EXPECT_FALSE(session.runControls().state().generateEnabled);
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));

  EXPECT_EQ(outcome->end, RunEnd::Completed);
  EXPECT_TRUE(outcome->written);
  EXPECT_EQ(outcome->csvPath, csv);
  EXPECT_TRUE(std::filesystem::is_regular_file(GbkToPath(csv)));
  EXPECT_EQ(outcome->totalItems, 2);
  EXPECT_EQ(outcome->doneItems, 2);
  EXPECT_EQ(outcome->failedItems, 0);
  EXPECT_FALSE(session.isRunning());
  EXPECT_TRUE(session.runControls().state().generateEnabled);
  EXPECT_TRUE(session.itemList().empty()) << "collected rows leave the list";
  EXPECT_TRUE(session.completion().isOpen());
  EXPECT_EQ(session.completion().doneLabel(), "成功下载： 2");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events.back().finishedItems, 2);
  EXPECT_NE(session.log().text().find(" 文件写成功！\r\n"), std::string::npos);
}

// Every run leaves the log's lines of the run in a UTF-8 file of its own in
// logs/ of the data folder, and the log's last line names it.
TEST_F(SessionOnMarket, EveryRunLeavesItsLogFile) {
  AppSession session(seams(), Config());
  std::optional<RunOutcome> outcome;
  const Subscription ended = session.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
  session.log().appendLog("  a line before the run\r\n");
  session.addToList(item("520000000101"), CollectionMode::SingleItem);
  const std::string csv = PathToGbk(m_dir.path() / "out" / "p.csv");
  std::filesystem::create_directories(m_dir.path() / "out");
  m_dialogs.answerSave(csv);
  ASSERT_EQ(session.chooseOutputLocation(), OutputChoice::Chosen);
  const std::size_t before = session.log().text().size();
  ASSERT_EQ(session.generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
  ASSERT_TRUE(outcome->written);

  const std::filesystem::path file = m_dir.path() / "options" / "logs" / "20150813-090507.log";
  EXPECT_EQ(outcome->logPath, PathToGbk(file));
  EXPECT_TRUE(outcome->logError.empty());
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  // The run's lines, as the log shows them, in UTF-8; the line naming the
  // file comes last in the log and after the file was written.
  const std::string runLines = session.log().text().substr(before);
  const std::string lastLine = LogTimestamp(m_clock) + "  运行日志：" + PathToGbk(file) + "\r\n";
  ASSERT_GE(runLines.size(), lastLine.size());
  EXPECT_EQ(runLines.substr(runLines.size() - lastLine.size()), lastLine);
  const std::string written = test::ReadFileBytes(file);
  EXPECT_EQ(written, GbkToUtf8(runLines.substr(0, runLines.size() - lastLine.size())));
  for (const char* part : {"开始下载 第：1/1", "下载完成！成功： 1 失败：0", " 文件写成功！", " 数据包存放位置"})
    EXPECT_NE(written.find(GbkToUtf8(part)), std::string::npos) << part;
  EXPECT_EQ(written.find("a line before the run"), std::string::npos);

  // A log folder that cannot be made is said in the log and in the outcome;
  // the package is written all the same.
  std::filesystem::remove_all(m_dir.path() / "options" / "logs");
  test::WriteFileBytes(m_dir.path() / "options" / "logs", "not a folder");
  outcome.reset();
  session.addToList(item("520000000101"), CollectionMode::SingleItem);
  m_dialogs.answerSave(csv);
  ASSERT_EQ(session.chooseOutputLocation(), OutputChoice::Chosen);
  ASSERT_EQ(session.generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(outcome->written);
  EXPECT_TRUE(outcome->logPath.empty());
  EXPECT_NE(outcome->logError.find("logs/20150813-090507.log"), std::string::npos) << outcome->logError;
  const std::string& log = session.log().text();
  EXPECT_EQ(log.substr(log.rfind("  运行日志写入失败：")), "  运行日志写入失败：" + outcome->logError + "\r\n");
}

TEST_F(SessionOnMarket, ShopPagesComeFromTheBrowserSeamOrThePlainFetch) {
  test::LoopbackPageBrowser browser;
  std::size_t rowsThroughBrowser = 0;
  {
    AppSession session(seams(&browser), Config());
    const AddToListOutcome listed = session.addToList(category(), CollectionMode::List);
    EXPECT_EQ(listed.result, AddToListResult::Listed);
    rowsThroughBrowser = listed.rowsAdded;
    EXPECT_EQ(rowsThroughBrowser, session.itemList().rowCount());
    EXPECT_FALSE(browser.navigations().empty());
    EXPECT_GT(m_waitSteps, 0) << "the injected wait is used";
  }
  const std::size_t navigations = browser.navigations().size();
  AppSession plain(seams(nullptr), Config());
  const AddToListOutcome listed = plain.addToList(category(), CollectionMode::List);
  EXPECT_EQ(listed.rowsAdded, rowsThroughBrowser);
  EXPECT_GT(listed.rowsAdded, 0u);
  EXPECT_EQ(browser.navigations().size(), navigations);
}

// Clicks that come while a listing waits for its pages: "生成数据包" is
// disabled and refused, a second listing is refused without ending the
// first one's hold, and the button comes back when the listing ends.
TEST_F(SessionOnMarket, NoRunStartsWhileAListingAddsRows) {
  test::LoopbackPageBrowser browser;
  AppSession session(seams(&browser), Config());
  session.addToList(item("520000000101"), CollectionMode::SingleItem);
  ASSERT_EQ(session.itemList().rowCount(), 1u);
  ASSERT_TRUE(session.runControls().state().generateEnabled);
  std::vector<RunControlState> told;
  const Subscription watch = session.runControls().subscribe([&](const RunControlState& s) { told.push_back(s); });

  int clicks = 0;
  m_duringWait = [&] {
    if (clicks++ > 0) return;
    EXPECT_TRUE(session.isListing());
    EXPECT_FALSE(session.runControls().state().generateEnabled);
    EXPECT_TRUE(session.runControls().state().exportEnabled);
    EXPECT_EQ(session.generatePackage(), GenerateResult::ListingUnderWay);
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(session.addToList(category(), CollectionMode::List).result, AddToListResult::AlreadyListing);
    EXPECT_FALSE(session.runControls().state().generateEnabled) << "the refused listing ended the hold";
  };
  const AddToListOutcome listed = session.addToList(category(), CollectionMode::List);
  m_duringWait = nullptr;
  ASSERT_GT(clicks, 0) << "the listing never waited";
  EXPECT_EQ(listed.result, AddToListResult::Listed);
  EXPECT_GT(listed.rowsAdded, 0u);
  EXPECT_TRUE(session.runControls().state().generateEnabled);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told[0].generateEnabled);
  EXPECT_TRUE(told[1].generateEnabled);
  EXPECT_FALSE(session.isRunning());
  EXPECT_EQ(session.generatePackage(), GenerateResult::Started);
  EXPECT_FALSE(session.runControls().state().generateEnabled);
  std::optional<RunOutcome> outcome;
  const Subscription ended = session.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
  EXPECT_EQ(outcome->totalItems, static_cast<long>(listed.rowsAdded) + 1);
  EXPECT_TRUE(session.runControls().state().generateEnabled);
}

// Every file dialog opens somewhere the seller knows: the desktop before
// there is a package folder, the package folder a run wrote into, then the
// folder the last dialog chose from while it exists.
TEST_F(SessionOnMarket, FileDialogsOpenInThePackageFolderOrTheDesktopThenTheLastFolderUsed) {
  AppSession session(seams(), Config());
  const std::filesystem::path desktop = m_dir.path() / "desktop";
  std::filesystem::create_directories(desktop);
  const auto lastStart = [&] { return m_dialogs.fileChoices().back().initialPath; };

  session.importList();
  EXPECT_EQ(lastStart(), PathToGbk(desktop));

  // A run without a chosen place writes into the default package folder.
  session.addToList(item("520000000101"), CollectionMode::SingleItem);
  std::optional<RunOutcome> outcome;
  const Subscription ended = session.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
  ASSERT_EQ(session.generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
  const std::string packageFolder = session.outputLocation().outputFolder();
  ASSERT_NE(packageFolder.find("聚货仓生成数据包"), std::string::npos) << packageFolder;
  session.importList();
  EXPECT_EQ(lastStart(), packageFolder);

  const std::filesystem::path lists = m_dir.path() / GbkToPath("列表");
  std::filesystem::create_directories(lists);
  session.addToList(item("520000000102"), CollectionMode::SingleItem);
  m_dialogs.answerSave(PathToGbk(lists / GbkToPath("宝贝.txt")));
  EXPECT_EQ(session.exportList().result, ListFileResult::Done);
  struct Step {
    const char* what;
    std::function<void()> ask;
  };
  const Step steps[] = {
      {"导入列表", [&] { session.importList(); }},
      {"更改", [&] { session.chooseOutputLocation(); }},
      {"导出列表", [&] { session.exportList(); }},
  };
  for (const Step& step : steps) {
    step.ask();
    EXPECT_EQ(lastStart(), PathToGbk(lists)) << step.what;
  }

  // The last folder is gone: the package folder again, then the desktop.
  std::filesystem::remove_all(lists);
  session.importList();
  EXPECT_EQ(lastStart(), packageFolder);
  std::filesystem::remove_all(GbkToPath(packageFolder));
  session.importList();
  EXPECT_EQ(lastStart(), PathToGbk(desktop));
}

TEST_F(SessionOnMarket, ListAndSettingsCommandsReturnWhatHappened) {
  AppSession session(seams(), Config());
  ItemList& list = session.itemList();

  EXPECT_EQ(session.generatePackage(), GenerateResult::EmptyList);
  EXPECT_EQ(session.exportList().result, ListFileResult::EmptyList);
  EXPECT_FALSE(session.copyItemAddress());
  m_dialogs.answerOpen(PathToGbk(m_dir.path() / "missing.txt"));
  EXPECT_EQ(session.importList().result, ListFileResult::Failed);

  for (const char* id : {"1", "2", "3"})
    list.append({std::string("title") + id, "1.00", std::string("http://item.example/") + id, id});
  list.setSelected(1, true);
  list.setCurrentRow(2);
  EXPECT_TRUE(session.copyItemAddress());
  EXPECT_TRUE(session.copyItemName());
  EXPECT_EQ(m_desktop.clipboardTexts(), (std::vector<std::string>{"", "http://item.example/3", "title3"}));
  EXPECT_TRUE(session.openItemInBrowser());
  EXPECT_EQ(m_desktop.openedAddresses(), std::vector<std::string>{"http://item.example/3"})
      << "the current row's address";

  const std::string listFile = PathToGbk(m_dir.path() / "list.txt");
  m_dialogs.answerSave(listFile);
  const ListFileOutcome exported = session.exportList();
  EXPECT_EQ(exported.result, ListFileResult::Done);
  EXPECT_EQ(exported.rows, 3u);
  EXPECT_EQ(session.deleteSelected(), 1u);
  EXPECT_EQ(list.rowCount(), 2u);
  m_dialogs.answerOpen(listFile);
  EXPECT_EQ(session.importList().rows, 3u);
  EXPECT_EQ(session.clearList(), 3u);
  EXPECT_EQ(list.countText(), "0");

  list.append({"t", "", "http://item.example/9", "9"});
  std::filesystem::create_directories(m_dir.path() / "cache");
  EXPECT_TRUE(session.openListInExcel());
  EXPECT_EQ(m_desktop.openedFiles(), (std::vector<std::string>{PathToGbk(m_dir.path() / "cache" / "temp.xls")}));

  m_dialogs.answerSave(PathToGbk(m_dir.path() / ".csv"));
  EXPECT_EQ(session.chooseOutputLocation(), OutputChoice::BadFileName);
  EXPECT_EQ(session.chooseOutputLocation(), OutputChoice::Cancelled);

  // Settings live in the data folder the seams name.
  EXPECT_EQ(session.loadSettings().result, SettingsLoadResult::Defaults);
  std::filesystem::create_directories(m_dir.path() / "options");
  session.settings().setRemoveSaleProps(true);
  EXPECT_EQ(session.saveSettings(), SaveSettingsOutcome::Saved);
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.path() / "options" / "options.ini"));
  AppSession next(seams(), Config());
  const std::size_t messages = m_dialogs.messages().size();
  const SettingsLoad loaded = next.loadSettings();
  EXPECT_EQ(loaded.result, SettingsLoadResult::Loaded);
  EXPECT_TRUE(loaded.reason.empty());
  EXPECT_TRUE(next.settings().removeSaleProps());
  EXPECT_EQ(m_dialogs.messages().size(), messages) << "a file read as it is says nothing";
}

// The kept list with the desktop's timer: every change of the rows makes one
// save due (however many come before the timer), the timer writes the file
// the next start restores, the end of a run writes it at once; without the
// seller's option nothing is due and without the timer (the CLI) nothing is
// ever written.
TEST_F(SessionOnMarket, TheKeptListIsSavedOnChangesAndAtTheEndOfEveryRun) {
  std::filesystem::create_directories(m_dir.path() / "options");
  const std::filesystem::path kept = m_dir.path() / "options" / "kept-list.txt";
  std::vector<std::function<void()>> timers;
  SessionSeams desktopSeams = seams();
  desktopSeams.keptListTimer = [&timers](std::function<void()> task) { timers.push_back(std::move(task)); };
  auto keepOption = [](AppSession& session, bool on) {
    SellerOptionValues values = session.sellerOptions().values();
    values.keepListBetweenStarts = on;
    session.sellerOptions().setValues(values);
  };
  {
    AppSession session(desktopSeams, Config());
    ItemList& list = session.itemList();
    list.append({"off", "1.00", "http://item.example/0", "0"});
    EXPECT_TRUE(timers.empty()) << "without the option nothing is kept";
    list.clear();
    keepOption(session, true);
    for (const char* id : {"1", "2", "3"})
      list.append({std::string("title") + id, "1.00", std::string("http://item.example/") + id, id});
    list.setSelected(1, true);
    ASSERT_EQ(timers.size(), 1u) << "one save for the changes before the timer";
    EXPECT_FALSE(std::filesystem::exists(kept));
    timers.back()();
    ASSERT_TRUE(std::filesystem::is_regular_file(kept));
    session.deleteSelected();
    EXPECT_EQ(timers.size(), 2u);
    // The session is gone before its timer: the task does nothing.
  }
  timers.back()();
  {
    AppSession next(desktopSeams, Config());
    keepOption(next, true);
    ASSERT_EQ(next.restoreKeptList().result, ListFileResult::Done);
    ASSERT_EQ(next.itemList().rowCount(), 3u) << "the save due when the session ended never came";

    // A run: its collected row leaves the list and the file says so at once.
    next.clearList();
    next.addToList(item("520000000101"), CollectionMode::SingleItem);
    next.itemList().append({"无此宝贝", "", item("599999999999"), "599999999999"});
    std::optional<RunOutcome> outcome;
    const Subscription ended = next.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
    std::filesystem::create_directories(m_dir.path() / "out");
    m_dialogs.answerSave(PathToGbk(m_dir.path() / "out" / "p.csv"));
    ASSERT_EQ(next.chooseOutputLocation(), OutputChoice::Chosen);
    ASSERT_EQ(next.generatePackage(), GenerateResult::Started);
    ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
    ASSERT_EQ(next.itemList().rowCount(), 1u);
    // No timer task runs from here on: the end of the run wrote the file.
  }
  {
    AppSession third(desktopSeams, Config());
    keepOption(third, true);
    ASSERT_EQ(third.restoreKeptList().result, ListFileResult::Done);
    ASSERT_EQ(third.itemList().rowCount(), 1u) << "the file was written at the end of the run";
    EXPECT_EQ(third.itemList().cell(0, ItemColumn::ItemId), "599999999999");
  }

  // The CLI's session: a run and changes, the option on, the file untouched.
  std::filesystem::remove(kept);
  AppSession cli(seams(), Config());
  keepOption(cli, true);
  cli.addToList(item("520000000101"), CollectionMode::SingleItem);
  std::optional<RunOutcome> outcome;
  const Subscription ended = cli.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
  m_dialogs.answerSave(PathToGbk(m_dir.path() / "out" / "q.csv"));
  ASSERT_EQ(cli.chooseOutputLocation(), OutputChoice::Chosen);
  ASSERT_EQ(cli.generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
  EXPECT_FALSE(std::filesystem::exists(kept));
}

// A kept list that cannot be saved (a folder holds its name) says so in the
// log each time and in a message box once per streak of failures.
TEST_F(SessionOnMarket, AKeptListThatCannotBeSavedTellsOncePerStreak) {
  std::filesystem::create_directories(m_dir.path() / "options" / "kept-list.txt");
  std::vector<std::function<void()>> timers;
  SessionSeams desktopSeams = seams();
  desktopSeams.keptListTimer = [&timers](std::function<void()> task) { timers.push_back(std::move(task)); };
  AppSession session(desktopSeams, Config());
  SellerOptionValues values = session.sellerOptions().values();
  values.keepListBetweenStarts = true;
  session.sellerOptions().setValues(values);
  const std::string message = kKeptListFailedMessage + PathToGbk(m_dir.path() / "options" / "kept-list.txt") + "（";
  auto boxes = [&] {
    std::size_t n = 0;
    for (const auto& m : m_dialogs.messages()) n += m.text.rfind(message, 0) == 0 ? 1 : 0;
    return n;
  };
  auto change = [&](const char* id) {
    session.itemList().append({"t", "1.00", std::string("http://item.example/") + id, id});
    ASSERT_FALSE(timers.empty());
    timers.back()();
  };
  change("1");
  EXPECT_EQ(boxes(), 1u);
  change("2");
  EXPECT_EQ(session.keepListForNextStart().result, ListFileResult::Failed);
  EXPECT_EQ(boxes(), 1u) << "the same streak";
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = session.log().text().find(message, at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3u);

  std::filesystem::remove(m_dir.path() / "options" / "kept-list.txt");
  change("3");
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.path() / "options" / "kept-list.txt"));
  std::filesystem::remove(m_dir.path() / "options" / "kept-list.txt");
  std::filesystem::create_directories(m_dir.path() / "options" / "kept-list.txt");
  change("4");
  EXPECT_EQ(boxes(), 2u) << "a new streak";
}

// The start-up configuration's connection reuse and TLS groups are what the
// web layer applies from the session on; a later session sets them anew.
TEST_F(SessionOnMarket, TheNetworkKeysOfTheConfigurationTakeEffect) {
  StartupConfig config = Config();
  config.reuse = ConnectionReuse::NewPerRequest;
  config.tlsGroups = "P-384";
  {
    AppSession session(seams(), config);
    EXPECT_EQ(CurrentNetConfig().reuse, ConnectionReuse::NewPerRequest);
    EXPECT_EQ(CurrentNetConfig().tlsGroups, "P-384");
  }
  AppSession session(seams(), Config());
  EXPECT_EQ(CurrentNetConfig().reuse, ConnectionReuse::Kept);
  EXPECT_EQ(CurrentNetConfig().tlsGroups, kDefaultTlsGroups);
}

// An options file over its read limit is not read: the page shows the
// defaults and the seller is told, in a message box and the log, which file
// was left out and why.
TEST_F(SessionOnMarket, AnOptionsFileOverItsLimitGivesTheDefaultsAndSaysSo) {
  std::filesystem::create_directories(m_dir.path() / "options");
  const auto file = m_dir.path() / "options" / "options.ini";
  StartupConfig config = Config();
  config.limits.optionsFileBytes = kMebibyte;
  test::WriteFileBytes(
      file, "[SAVE]\r\ntype=4\r\n[PRICE]\r\non=真\r\npercent=10\r\n;" + std::string(kMebibyte, 'x') + "\r\n");
  AppSession session(seams(), config);
  const SettingsLoad load = session.loadSettings();
  EXPECT_EQ(load.result, SettingsLoadResult::TooLarge);
  EXPECT_NE(load.reason.find("超过 1 MB"), std::string::npos) << load.reason;
  EXPECT_NE(load.reason.find(PathToGbk(file)), std::string::npos) << load.reason;
  EXPECT_EQ(session.settings().packageVersion(), PackageLayout::V5X) << "the default layout, not the file's";
  EXPECT_FALSE(session.sellerOptions().values().price.enabled);
  ASSERT_EQ(m_dialogs.messages().size(), 1u);
  EXPECT_EQ(m_dialogs.messages()[0].text, load.reason);
  m_window.runUntil([&] { return session.log().text().find(load.reason) != std::string::npos; },
                    std::chrono::seconds(5));
  EXPECT_NE(session.log().text().find("  " + load.reason + "\r\n"), std::string::npos);

  // Within the limit the same file is read as it is.
  test::WriteFileBytes(file, "[SAVE]\r\ntype=4\r\n");
  AppSession next(seams(), config);
  EXPECT_EQ(next.loadSettings().result, SettingsLoadResult::Loaded);
  EXPECT_EQ(next.settings().packageVersion(), PackageLayout::V4X);
  EXPECT_EQ(m_dialogs.messages().size(), 1u);
}

// Installed, the program writes nothing into its own folder: the workbook
// goes to the user's cache folder, through the seam both front ends give.
TEST_F(SessionOnMarket, TheListWorkbookIsWrittenUnderTheCacheFolder) {
  ::setenv("XDG_CACHE_HOME", (m_dir.path() / "xdg-cache").c_str(), 1);
  SessionSeams withCache = seams();
  withCache.cacheFolder = [] { return PathToGbk(CacheFolder()); };
  AppSession session(std::move(withCache), Config());
  session.itemList().append({"t", "1.00", "http://item.example/9", "9"});
  EXPECT_TRUE(session.openListInExcel());
  const std::filesystem::path workbook = m_dir.path() / "xdg-cache" / "juhuocang" / "temp.xls";
  EXPECT_EQ(m_desktop.openedFiles(), std::vector<std::string>{PathToGbk(workbook)});
  // A compound file, as the spreadsheet program expects.
  EXPECT_EQ(test::ReadFileBytes(workbook).substr(0, 4), "\xD0\xCF\x11\xE0");
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder() / "temp.xls"));
}

// A page the configuration names is used at its address; one it leaves out
// is our own file, in the panes, behind the chat button and in "复制完成！".
TEST_F(SessionOnMarket, PagesAreTheConfiguredOnesElseOurOwnFiles) {
  std::filesystem::create_directories(m_dir.path() / "pages");
  test::WriteFileBytes(m_dir.path() / "pages" / "help.htm", "<!DOCTYPE html>");
  test::WriteFileBytes(m_dir.path() / "pages" / "chat.htm", "<!DOCTYPE html>");
  test::WriteFileBytes(m_dir.path() / "pages" / "why-failed.htm", "<!DOCTYPE html>");
  SessionSeams withPages = seams();
  withPages.ownPagesFolder = m_dir.path() / "pages";
  {
    AppSession configured(withPages, Config());
    EXPECT_EQ(configured.page(OwnPage::Help).address, s_market->baseUrl() + "/vendor/help.htm");
    EXPECT_EQ(configured.completion().whyFailedPage().address, s_market->baseUrl() + "/vendor/why-failed.htm");
  }
  StartupConfig config = Config();
  for (const char* name : {"HelpAnnouncementPage", "VendorChatPage", "FailureHelpPage", "UploadHelpPage"})
    config.endpoints.byName.erase(name);
  AppSession own(withPages, std::move(config));
  EXPECT_EQ(own.page(OwnPage::Help).file, m_dir.path() / "pages" / "help.htm");
  EXPECT_EQ(own.page(OwnPage::Notice).address, s_market->baseUrl() + "/vendor/notice.htm");
  EXPECT_EQ(own.completion().whyFailedPage().file, m_dir.path() / "pages" / "why-failed.htm");
  EXPECT_TRUE(own.completion().uploadHelpPage().empty());  // not configured, no file
  EXPECT_TRUE(own.openPage(OwnPage::Chat));
  EXPECT_EQ(m_desktop.openedFiles(), std::vector<std::string>{PathToGbk(m_dir.path() / "pages" / "chat.htm")});
  EXPECT_TRUE(m_desktop.openedAddresses().empty());
}

// One item run twice, once with the seller's options off and once with a
// price rule, title rules, a portable folder and the zip: the second package
// differs from the first exactly where the options say.
TEST_F(SessionOnMarket, SellerOptionsChangeExactlyTheirCells) {
  std::filesystem::create_directories(m_dir.path() / "options");
  test::WriteFileBytes(m_dir.path() / "options" / "title-rules.txt", "修身显瘦\r\n2015夏季=>2027\r\n");
  auto runOnce = [&](const SellerOptionValues& values, const std::string& name) {
    AppSession session(seams(), Config());
    session.loadSettings();  // description pictures are downloaded by default
    session.sellerOptions().setValues(values);
    std::optional<RunOutcome> outcome;
    const Subscription ended = session.subscribeOutcome([&](const RunOutcome& o) { outcome = o; });
    session.addToList(item("520000000101"), CollectionMode::SingleItem);
    std::filesystem::create_directories(m_dir.path() / name);
    m_dialogs.answerSave(PathToGbk(m_dir.path() / name / "p.csv"));
    EXPECT_EQ(session.chooseOutputLocation(), OutputChoice::Chosen);
    EXPECT_EQ(session.generatePackage(), GenerateResult::Started);
    EXPECT_TRUE(m_window.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60)));
    return outcome.value_or(RunOutcome{});
  };
  const RunOutcome plain = runOnce(SellerOptionValues{}, "plain");
  SellerOptionValues options;
  options.price = PriceRule{true, "10", "0", PriceRounding::Point9, "0"};
  options.applyTitleRules = true;
  options.portableFolder = "D:\\淘宝助理数据包\\";
  options.zipPackage = true;
  const RunOutcome changed = runOnce(options, "changed");
  ASSERT_TRUE(plain.written && changed.written);
  EXPECT_TRUE(plain.zipPath.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(GbkToPath(changed.zipPath))) << changed.zipError;

  const test::ParsedCsv a = test::ReadPackageWithPython(GbkToPath(plain.csvPath));
  const test::ParsedCsv b = test::ReadPackageWithPython(GbkToPath(changed.csvPath));
  ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
  ASSERT_EQ(a.rows.size(), 4u);
  ASSERT_EQ(b.rows.size(), 4u);
  const std::vector<std::string>& before = a.rows[3];
  const std::vector<std::string>& after = b.rows[3];
  ASSERT_EQ(before.size(), 49u);
  ASSERT_EQ(after.size(), 49u);
  constexpr std::size_t kTitle = 0, kPrice = 7, kDescription = 20, kSkus = 30, kWireless = 47;
  EXPECT_EQ(after[kTitle], "2027新款雪纺连衣裙");
  EXPECT_EQ(after[kPrice], ApplyPriceRule(options.price, before[kPrice]));
  EXPECT_NE(after[kPrice], before[kPrice]);
  EXPECT_EQ(after[kSkus], ApplyPriceRuleToSkus(options.price, before[kSkus]));
  EXPECT_NE(after[kSkus], before[kSkus]);
  // Every local picture reference now names the Windows folder instead.
  const std::string local = "file://" + PathToGbk(m_dir.path() / "plain") + "/";
  ASSERT_NE(before[kDescription].find(local), std::string::npos);
  EXPECT_EQ(after[kDescription].find("file://"), std::string::npos);
  EXPECT_NE(after[kDescription].find("FILE:///D:/淘宝助理数据包/p/"), std::string::npos);
  EXPECT_NE(after[kWireless].find("FILE:///D:/淘宝助理数据包/p/"), std::string::npos);
  // The other cells are the same, but for the picture cell, whose file names
  // carry the title.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == kTitle || i == kPrice || i == kDescription || i == kSkus || i == kWireless || i == 28) continue;
    EXPECT_EQ(after[i], before[i]) << "cell " << i;
  }
}

}  // namespace
}  // namespace jhc
