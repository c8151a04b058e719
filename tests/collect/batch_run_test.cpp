/*
 * Runs a real BatchRun against a fake collector and checks everything a run leaves behind: the
 * list, the log, the package file, the completion window and the outcome. Workers call collect()
 * on their own threads, while the test body plays the window: it starts a run, pumps queued events
 * until the run ends and only then checks results. A gate inside the collector lets a test hold
 * items in the middle of a run. Such tests close the gate before generatePackage(), change what
 * they need, and open it again, since otherwise items could finish before the change.
 */
#include "collect/batch_run.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "core/queue_window_thread.hpp"
#include "package/package_row.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/file_size_limit.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

// Collects nothing from anywhere: each item's row is made from its id. Items
// can be held at a gate, and from a given number on they pass the run's
// check point before they answer, as network requests do.
class FakeCollector final : public ItemCollector {
 public:
  // A copy of what matters in a job, taken when a worker enters collect(). appKey is empty when
  // the job carries no credential.
  struct Seen {
    int worker;
    long itemNumber;
    std::string itemId;
    std::string appKey;
  };

  // Workers read these sets without taking m_mutex, so a test fills them before it starts a run.
  std::set<std::string> failing;                // ids that give no row
  std::map<std::string, MissingParts> partial;  // ids whose row lacks these parts
  std::set<std::string> longTitles;             // ids whose title is over the limit
  std::set<std::string> localPictures;          // ids whose descriptions point at this computer
  // Read only after proceed() has returned false, which is why
  // SecondStopWhileTheFirstWaitsIsIgnored can still set it while the run is paused.
  std::function<void()> onAbandon;              // called by an item the stop abandons
  std::function<void()> onSeen;                 // called once an item has been taken
  long checkFrom = 0;                           // items n >= checkFrom call proceed() first (0: never)
  std::string picFolder;

  // Keeps the picture folder the run hands over, so that a test can compare it with the package
  // path.
  void beginRun(const std::string& folder) override { picFolder = folder; }

  // Runs on several workers at once. An item is counted in, recorded, announced through onSeen,
  // held at the gate, sent through the check point and only then answered. seenCount() therefore
  // counts items taken, not items finished.
  CollectedItem collect(const ItemJob& job, const CollectEnvironment::CheckPoint& proceed) override {
    ++m_inside;
    // The destructor lowers the count on each way out, abandoned and failed items included, so
    // inside() is 0 once the workers have left.
    struct Leave {
      std::atomic<int>& inside;
      ~Leave() { --inside; }
    } leave{m_inside};
    {
      std::unique_lock lock(m_mutex);
      m_seen.push_back(
          {job.position.worker, job.position.itemNumber, job.itemId, job.credential ? job.credential->appKey : ""});
      m_changed.notify_all();
    }
    // Called after the lock is released and the item is recorded. The callback may wake the
    // window, whose wait condition calls seenCount(), and that needs m_mutex and the new count.
    if (onSeen) onSeen();
    {
      // This lock ends with the block, before proceed() is called. A worker that kept it through a
      // pause would block seen() and the other workers.
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return m_gateOpen; });
    }
    // With checkFrom at 3, items 1 and 2 answer without asking and items 3 and up wait here during
    // a pause. The check comes before the failing set, so a stopped item reports Stopped even if
    // its id is listed there.
    if (checkFrom > 0 && job.position.itemNumber >= checkFrom && !proceed()) {
      if (onAbandon) onAbandon();
      return CollectedItem::Failed(FailedStep::Stopped);
    }
    if (failing.count(job.itemId)) return CollectedItem::Failed(FailedStep::Title);
    ItemRecord record;
    record.itemId = job.itemId;
    record.title = titleFor(job.itemId);
    record.description = descriptionFor(job.itemId);
    const auto lacking = partial.find(job.itemId);
    // Rows come from the program's own row assembly in the 5.X layout, so the package can be
    // checked as a real one. An id not found in partial gets an empty MissingParts, which stands
    // for a complete row.
    CollectedItem item = CollectedItem::Collected(*AssemblePackageRow(record, PackageLayout::V5X, "mall.example"),
                                                  lacking == partial.end() ? MissingParts{} : lacking->second);
    item.longTitle = longTitles.contains(job.itemId);
    item.localPictures = localPictures.contains(job.itemId);
    return item;
  }

  // Has to be called before generatePackage() to hold the run's first items.
  void closeGate() {
    std::lock_guard lock(m_mutex);
    m_gateOpen = false;
  }
  // The gate stays open from here on, so items taken later pass without waiting.
  void openGate() {
    std::lock_guard lock(m_mutex);
    m_gateOpen = true;
    m_changed.notify_all();
  }
  // Returns a copy made under the lock, so the caller can walk it while workers add more.
  std::vector<Seen> seen() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
  }
  std::size_t seenCount() const { return seen().size(); }
  // Workers inside collect() right now.
  int inside() const { return m_inside; }
  void setDescription(std::string id, std::string description) {
    m_descriptions[std::move(id)] = std::move(description);
  }
  void setTitle(std::string id, std::string title) { m_titles[std::move(id)] = std::move(title); }

 private:
  std::string titleFor(const std::string& id) const {
    auto it = m_titles.find(id);
    return it == m_titles.end() ? "T" + id : it->second;
  }
  std::string descriptionFor(const std::string& id) const {
    auto it = m_descriptions.find(id);
    return it == m_descriptions.end() ? "desc" + id : it->second;
  }
  // Guards m_seen and m_gateOpen. It is mutable so that the const seen() can lock it.
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_gateOpen = true;
  // Atomic because it changes outside the lock, as workers enter and leave collect().
  std::atomic<int> m_inside{0};
  std::vector<Seen> m_seen;
  std::map<std::string, std::string> m_descriptions;
  std::map<std::string, std::string> m_titles;
};

// Fewer credentials than the five workers, so keys are used by several workers and come round
// again within one.
CredentialList TwoCredentials() {
  return CredentialList({{"key00001", SecretText("secret1")}, {"key00002", SecretText("secret2")}});
}

// Members are built in this order and destroyed in reverse. The run comes after the parts it is
// built from, so it is gone, with its workers stopped, before the collector, the log and the
// window are.
struct RunFixture : ::testing::Test {
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  QueueWindowThread window;
  ItemList list;
  OperationLog log{window, clock};
  ScriptedDialogs dialogs;
  CollectionSettings settings;
  OutputLocation output;
  RunControls controls;
  CompletionWindow completion;
  CredentialList credentials = TwoCredentials();
  FakeCollector collector;
  test::TempDir desktop;
  test::TempDir rescue;  // the data folder
  // Held by pointer so that a test can destroy a run early with reset().
  std::unique_ptr<BatchRun> run = std::make_unique<BatchRun>(
      BatchRunParts{window, list, log, dialogs, settings, output, controls, completion, credentials, collector,
                    [this] { return PathToGbk(desktop.path()); }, clock, rescue.path() / "rescue"});
  std::vector<RunOutcome> outcomes;
  // Outcomes are expected on the window's thread, the one the tests run on, so the vector needs no
  // lock.
  Subscription outcomeSubscription = run->subscribeOutcome([this](const RunOutcome& o) {
    EXPECT_TRUE(window.isCurrent());
    outcomes.push_back(o);
  });

  // Ids count up from firstId: addRows(1, 9) appends the single row "item9" with id "9". In an
  // empty list with firstId 1 the id equals the item number, which several tests rely on.
  void addRows(int count, int firstId = 1) {
    for (int i = 0; i < count; ++i) {
      const std::string id = std::to_string(firstId + i);
      list.append({"item" + id, "1.00", "http://item/" + id, id});
    }
  }
  // Returns false after 120 seconds instead of hanging on a run that never ends. Events still
  // queued when the run stops are handled afterwards, so that checks on the log and the list see
  // their final state.
  bool runToEnd() {
    const bool ended = window.runUntil([&] { return !run->isRunning(); }, std::chrono::seconds(120));
    window.processPendingEvents();
    return ended;
  }
  // Searches the log from the start of the test, so a line from an earlier run in the same test
  // matches too. A test that counts lines per run has to remember the log's size first.
  bool logHas(const std::string& text) { return log.text().find(text) != std::string::npos; }
  std::string packageText() { return test::ReadFileBytes(GbkToPath(run->lastPackagePath())); }
  // Counts line ends, stepping two bytes past each one. The 5.X header has three lines, so a
  // package of n items gives 3 + n.
  int packageLines() {
    const std::string text = packageText();
    int n = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++n;
    return n;
  }
};

// Three items for five workers leave at least two workers with nothing to collect. They still
// count as finished, and the completion window opens once for the run, not once per worker.
TEST_F(RunFixture, ThreeRowsWithFiveWorkersFinishOnce) {
  addRows(3);
  run->generatePackage();
  // The buttons have already changed when generatePackage() returns, before the test lets the
  // window handle any event.
  EXPECT_FALSE(controls.state().generateEnabled);
  EXPECT_TRUE(controls.state().stopEnabled);
  EXPECT_FALSE(controls.state().listEnabled);
  EXPECT_TRUE(controls.state().exportEnabled);
  ASSERT_TRUE(runToEnd());

  const RunState s = run->state();
  EXPECT_EQ(s.totalItems, 3);
  EXPECT_EQ(s.doneItems, 3);
  EXPECT_EQ(s.failedItems, 0);
  EXPECT_EQ(s.finishedWorkers, 5);
  EXPECT_EQ(completion.timesOpened(), 1);
  EXPECT_EQ(completion.totalLabel(), "下载总数： 3");
  EXPECT_FALSE(completion.showsWhyFailedButton());
  EXPECT_FALSE(completion.showsPartialLabel());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.countText(), "0");
  EXPECT_TRUE(controls.state().generateEnabled);
  EXPECT_FALSE(controls.state().pauseEnabled);
  // The hint is back in the path box, so the next run picks a default location again unless the
  // user chooses one.
  EXPECT_EQ(output.pathBoxText(), kOutputPathHint);
  // 5.X header (three lines) and three rows, each item once.
  EXPECT_EQ(packageLines(), 6);
  // A set would hide an item collected twice; the line count of 3 + 3 above rules that out.
  std::set<long> numbers;
  for (const auto& seen : collector.seen()) numbers.insert(seen.itemNumber);
  EXPECT_EQ(numbers, (std::set<long>{1, 2, 3}));
  // This line is written even when no row had to be removed.
  EXPECT_TRUE(logHas("  去除空ID宝贝【实际宝贝数量为3  个宝贝】\r\n"));
  EXPECT_TRUE(logHas(" 个宝贝 下载完成！成功： 3 失败：0 正在写文件...\r\n"));
  // No partial item, no partial line.
  EXPECT_FALSE(logHas("  信息不全： 0\r\n"));
  EXPECT_TRUE(logHas(" 文件写成功！\r\n"));
  EXPECT_TRUE(logHas(" 数据包存放位置" + run->lastPackagePath() + "\r\n"));
}

// Items whose rows lack parts count as collected, leave the list with the
// others, and are carried by the outcome in list order with what they lack.
TEST_F(RunFixture, PartialItemsAreCollectedCountedAndCarried) {
  addRows(5);
  MissingParts two;
  two.add(MissingPart::Stock);
  two.mainPictures = 2;
  MissingParts four;
  four.add(MissingPart::Description);
  // Of five items one fails, so four are done. The two partial items are among those four and not
  // added to them: 4 + 1 = 5, and the package has 3 + 4 lines.
  collector.partial = {{"4", four}, {"2", two}};
  collector.failing = {"3"};
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  ASSERT_EQ(outcomes.size(), 1u);
  const RunOutcome& o = outcomes[0];
  EXPECT_EQ(o.doneItems, 4);
  EXPECT_EQ(o.failedItems, 1);
  ASSERT_EQ(o.partialItems(), 2);
  EXPECT_EQ(o.partials[0].itemNumber, 2);
  // The row has left the list by now, so the outcome has to carry its own copy.
  EXPECT_EQ(o.partials[0].row, (ItemRow{"item2", "1.00", "http://item/2", "2"}));
  EXPECT_EQ(o.partials[0].missing, two);
  EXPECT_EQ(o.partials[1].itemNumber, 4);
  EXPECT_EQ(o.partials[1].missing, four);
  EXPECT_EQ(packageLines(), 3 + 4);
  EXPECT_TRUE(logHas(" 个宝贝 下载完成！成功： 4 失败：1 正在写文件...\r\n"));
  EXPECT_TRUE(logHas("  信息不全： 2\r\n"));
  EXPECT_TRUE(completion.showsPartialLabel());
  EXPECT_EQ(completion.partialLabel(), "信息不全： 2");
  EXPECT_EQ(completion.failedLabel(), "下载失败： 1");
  ASSERT_EQ(list.rowCount(), 1u);
  EXPECT_EQ(list.cell(0, ItemColumn::ItemId), "3");
}

// Long titles are counted on the completion window; descriptions pointing
// at this computer's folders get one note at the end, in the log and on the
// window, however many rows do.
TEST_F(RunFixture, LongTitlesAreCountedAndLocalPicturesNotedOnce) {
  struct Case {
    const char* name;
    std::set<std::string> longTitles;
    std::set<std::string> localPictures;
  };
  // In the second case item 3 is in both sets. Two rows have local pictures, yet one note is
  // expected.
  const Case cases[] = {
      {"neither", {}, {}},
      {"two long titles, two rows with local pictures", {"1", "3"}, {"2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log keeps growing over the cases, so notes are counted from this position on.
    const std::size_t from = log.text().size();
    addRows(3);
    collector.longTitles = c.longTitles;
    collector.localPictures = c.localPictures;
    ASSERT_EQ(run->generatePackage(), GenerateResult::Started);
    ASSERT_TRUE(runToEnd());
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.back().longTitles, static_cast<long>(c.longTitles.size()));
    EXPECT_EQ(completion.showsLongTitleLabel(), !c.longTitles.empty());
    // The label's text is kept up to date even when it is hidden, with a count of 0.
    EXPECT_EQ(completion.longTitleLabel(), "标题超过60字节： " + std::to_string(c.longTitles.size()));
    const std::string note = std::string("  ") + kLocalPicturesNote + "\r\n";
    std::size_t notes = 0;
    for (std::size_t at = log.text().find(note, from); at != std::string::npos; at = log.text().find(note, at + 1))
      ++notes;
    EXPECT_EQ(notes, c.localPictures.empty() ? 0u : 1u);
    EXPECT_EQ(completion.summary().note, c.localPictures.empty() ? "" : kLocalPicturesNote);
  }
}

// The number in the name is the Unix time of the fixture's clock read as UTC+8. 09:05:07 there is
// 01:05:07 UTC on 13 August 2015: 16660 days * 86400 + 3907 seconds = 1439427907.
TEST_F(RunFixture, DefaultLocationIsTimeStampedOnTheDesktop) {
  addRows(1);
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  const std::string folder = JoinPath(PathToGbk(desktop.path()), kDefaultPackageFolder);
  EXPECT_EQ(run->lastPackagePath(), JoinPath(folder, "csv1439427907.csv"));
  EXPECT_EQ(output.outputFolder(), folder + "/");
  EXPECT_EQ(output.packageName(), "csv1439427907");
  // The pictures go into a folder beside the package, named like it without ".csv".
  EXPECT_EQ(collector.picFolder, folder + "/csv1439427907");
  EXPECT_TRUE(std::filesystem::is_directory(GbkToPath(collector.picFolder)));

  // A second run in the same second does not overwrite the first package.
  const std::string first = run->lastPackagePath();
  // The clock stands still and the path box shows its hint again, so this run starts from the same
  // default name and has to find another.
  addRows(1, 50);
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  EXPECT_NE(run->lastPackagePath(), first);
  EXPECT_TRUE(std::filesystem::exists(GbkToPath(first)));
  EXPECT_TRUE(std::filesystem::exists(GbkToPath(run->lastPackagePath())));
}

TEST_F(RunFixture, ChosenLocationIsKept) {
  const std::string path = PathToGbk(desktop.path() / "my.csv");
  // The three settings describe one place and must agree: the full path, its folder with a closing
  // slash, and the name without ".csv".
  output.setPathBoxText(path);
  output.setOutputFolder(PathToGbk(desktop.path()) + "/");
  output.setPackageName("my");
  addRows(2);
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(run->lastPackagePath(), path);
  EXPECT_EQ(packageLines(), 5);
}

// A package path of a writable folder whose write fails at the end (a full
// disk, played by the file-size limit): said so, the rows stay in the list,
// and the rescue file, on the same full disk, fails too and is named as such.
TEST_F(RunFixture, FailedWriteIsLoggedAndKeepsTheRows) {
  addRows(2);
  // Holding the items lets the run start normally, picture folder included, before the limit
  // applies. Without the gate the package could be written before the disk is "full".
  collector.closeGate();
  ASSERT_EQ(run->generatePackage(), GenerateResult::Started);
  std::optional<test::FileSizeLimit> full;
  full.emplace(0);
  collector.openGate();
  // The result is only kept here. The limit is lifted before the first assertion, so that no
  // failure message has to be written under it.
  const bool ended = runToEnd();
  full.reset();
  ASSERT_TRUE(ended);
  EXPECT_FALSE(logHas(" 文件写成功！"));
  EXPECT_TRUE(logHas(" 文件写入失败！"));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_FALSE(outcomes[0].error.empty());
  EXPECT_TRUE(logHas(" 文件写入失败！" + outcomes[0].error));
  EXPECT_EQ(list.rowCount(), 2u);
  EXPECT_TRUE(controls.state().generateEnabled);
  // Gathered items count as done even though their package could not be written.
  EXPECT_EQ(completion.summary().doneItems, 2);
  EXPECT_TRUE(outcomes[0].rescuePath.empty());
  EXPECT_FALSE(outcomes[0].rescueError.empty());
  EXPECT_TRUE(logHas(kRescueFailedLine + outcomes[0].rescueError)) << log.text();
  EXPECT_TRUE(completion.rescuedLabel().empty());
}

// The package's folder gone by the end of the run: the rows go to the first
// free rescue file of the data folder, named in the log, the outcome and the
// completion window, and stay in the list for another try.
TEST_F(RunFixture, RowsOfAFailedWriteGoToTheFirstFreeRescueFile) {
  std::filesystem::create_directories(desktop.path() / "out");
  output.setPathBoxText(PathToGbk(desktop.path() / "out" / "p.csv"));
  output.setOutputFolder(PathToGbk(desktop.path() / "out") + "/");
  output.setPackageName("p");
  std::filesystem::create_directories(rescue.path() / "rescue");
  // Takes the first rescue name, so the run has to move on to csv2.csv and leave this file's
  // content alone.
  test::WriteFileBytes(rescue.path() / "rescue" / "csv1.csv", "an earlier rescue");
  addRows(3);
  collector.closeGate();
  ASSERT_EQ(run->generatePackage(), GenerateResult::Started);
  // Removed after the start, which needs the folder, and before any item can finish, so it is the
  // write at the end that fails.
  std::filesystem::remove_all(desktop.path() / "out");
  collector.openGate();
  ASSERT_TRUE(runToEnd());
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].written);
  const std::string rescued = PathToGbk(rescue.path() / "rescue" / "csv2.csv");
  EXPECT_EQ(outcomes[0].rescuePath, rescued);
  EXPECT_TRUE(outcomes[0].rescueError.empty());
  EXPECT_TRUE(logHas(kRescuedLine + rescued)) << log.text();
  EXPECT_EQ(completion.summary().rescuedCsv, rescued);
  EXPECT_EQ(completion.rescuedLabel(), CompletionWindow::kRescuedLabel + rescued);
  EXPECT_EQ(test::ReadFileBytes(rescue.path() / "rescue" / "csv1.csv"), "an earlier rescue");
  const test::ParsedCsv package = test::ReadPackageWithPython(GbkToPath(rescued));
  ASSERT_TRUE(package.ok) << package.error;
  ASSERT_EQ(package.rows.size(), 3u + 3u);
  std::set<std::string> ids;
  // Rows 0 to 2 are the header, and cell 0 of a row is its title. A set is used because the order
  // of the rows depends on which worker finishes first.
  for (std::size_t r = 3; r < package.rows.size(); ++r) ids.insert(package.rows[r][0]);
  EXPECT_EQ(ids, (std::set<std::string>{"T1", "T2", "T3"})) << "the rows gathered, by their titles";
  EXPECT_EQ(list.rowCount(), 3u);
}

TEST_F(RunFixture, PackagePathThatIsAFolderIsRefusedBeforeAnyItem) {
  // A folder takes the name the package file would have.
  std::filesystem::create_directories(desktop.path() / "taken.csv");
  output.setPathBoxText(PathToGbk(desktop.path() / "taken.csv"));
  output.setOutputFolder(PathToGbk(desktop.path()) + "/");
  output.setPackageName("taken");
  addRows(2);
  EXPECT_EQ(run->generatePackage(), GenerateResult::PackagePathIsFolder);
  window.processPendingEvents();
  EXPECT_FALSE(run->isRunning());
  EXPECT_EQ(collector.seenCount(), 0u);
  const std::string error = kPackagePathIsFolderMessage + PathToGbk(desktop.path() / "taken.csv");
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text, error);
  EXPECT_TRUE(logHas(error));
  // The path is checked before the picture folder is made, so a refusal leaves nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(desktop.path() / "taken")) << "no picture folder for a refused run";
  EXPECT_EQ(list.rowCount(), 2u);
  EXPECT_TRUE(controls.state().generateEnabled);
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(RunFixture, ThousandRowsStartAndOneMoreDoNot) {
  addRows(1001);
  EXPECT_EQ(run->generatePackage(), GenerateResult::TooManyItems);
  EXPECT_FALSE(run->isRunning());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text, kTooManyItemsMessage);
  EXPECT_EQ(dialogs.messages()[0].title, "提示");
  EXPECT_EQ(list.rowCount(), 1001u);
  EXPECT_TRUE(controls.state().generateEnabled);

  // Indexes start at 0, so this removes the last of the 1001 rows and leaves exactly the 1000
  // allowed.
  list.removeAt(1000);
  EXPECT_EQ(run->generatePackage(), GenerateResult::Started);
  // A second start during a run is turned down by its return value and leaves the first run going.
  EXPECT_EQ(run->generatePackage(), GenerateResult::AlreadyRunning);
  EXPECT_TRUE(run->isRunning());
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(run->state().doneItems, 1000);
  EXPECT_TRUE(list.empty());
}

TEST_F(RunFixture, RowsWithoutIdAreRemovedAndLogged) {
  addRows(2);
  for (int i = 0; i < 3; ++i) list.append({"no id", "", "", ""});
  addRows(1, 9);
  run->generatePackage();
  // Rows without an id are gone when generatePackage() returns: 2 + 3 + 1 = 6 rows become 3. The
  // total and the item numbers count only what is left.
  EXPECT_EQ(list.rowCount(), 3u);
  EXPECT_EQ(list.countText(), "3");
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(logHas("  去除空ID宝贝【实际宝贝数量为3  个宝贝】\r\n"));
  EXPECT_EQ(run->state().totalItems, 3);
}

// The list is not empty at the start, so this is not the EmptyList case. With its rows removed the
// run has 0 items and still goes through to a written package and a completion window.
TEST_F(RunFixture, AllRowsWithoutIdWriteTheHeaderOnly) {
  for (int i = 0; i < 2; ++i) list.append({"no id", "", "", ""});
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(packageText(), PackageHeader(PackageLayout::V5X));
  EXPECT_EQ(completion.timesOpened(), 1);
  EXPECT_EQ(completion.summary().totalItems, 0);
  EXPECT_EQ(completion.summary().doneItems, 0);
  EXPECT_EQ(completion.summary().failedItems, 0);
}

TEST_F(RunFixture, FailedItemsStayAndPreselectedRowsGo) {
  addRows(6);
  collector.failing = {"2", "5"};
  // Index 1 is item 2, which fails. The ending removes the selected rows, and one selected
  // beforehand goes with them, so of the failed items 2 and 5 only item 5 stays.
  list.setSelected(1, true);  // selected by the user before the start
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(completion.summary().totalItems, 6);
  EXPECT_EQ(completion.summary().doneItems, 4);
  EXPECT_EQ(completion.summary().failedItems, 2);
  EXPECT_TRUE(completion.showsWhyFailedButton());
  EXPECT_EQ(completion.failedLabel(), "下载失败： 2");
  ASSERT_EQ(list.rowCount(), 1u);
  EXPECT_EQ(list.cell(0, ItemColumn::ItemId), "5");
  // The failed items still get their "done" line.
  EXPECT_TRUE(logHas("/6 个宝贝 下载完成！\r\n"));
}

TEST_F(RunFixture, FailedItemsAreNamedWithTheirStepAtTheEnd) {
  addRows(6);
  collector.failing = {"2", "5"};
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  const RunState s = run->state();
  ASSERT_EQ(s.failed.size(), 2u);
  // The state's failures are compared without regard to order, since workers fail in their own
  // time. The log lines below must be in list order.
  std::set<std::string> ids;
  for (const FailedItem& f : s.failed) {
    ids.insert(f.itemId);
    EXPECT_EQ(f.step, FailedStep::Title);
    EXPECT_EQ(std::to_string(f.itemNumber), f.itemId);
  }
  EXPECT_EQ(ids, (std::set<std::string>{"2", "5"}));
  const std::string text = log.text();
  const std::size_t two = text.find("  失败 第：2/6 个宝贝  ID：2  失败步骤：读取宝贝标题\r\n");
  const std::size_t five = text.find("  失败 第：5/6 个宝贝  ID：5  失败步骤：读取宝贝标题\r\n");
  const std::size_t totals = text.find(" 下载完成！成功： 4 失败：2 正在写文件...");
  ASSERT_NE(two, std::string::npos) << text;
  ASSERT_NE(five, std::string::npos) << text;
  // In list order, next to the totals they explain.
  EXPECT_LT(two, five);
  EXPECT_LT(five, totals);
}

TEST_F(RunFixture, ListTitlesWithControlBytesStayOneLogLine) {
  // The length is given because the text holds a zero byte that would end a plain C string. With
  // two bytes per Chinese character in GBK it is 2 + 2 + 2 + 1 + 2 + 1 = 10.
  list.append({std::string("新\r\n款\0裙\x07", 10), "1.00", "http://item/1", "1"});
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(logHas("  开始下载 第：1/1 个宝贝:新款裙\r\n")) << log.text();
}

TEST_F(RunFixture, PictureFolderThatCannotBeMadeStopsBeforeAnyItem) {
  // A file holds the picture folder's name.
  test::WriteFileBytes(desktop.path() / "pics", "x");
  const std::string csv = PathToGbk(desktop.path() / "pics.csv");
  output.setPathBoxText(csv);
  output.setOutputFolder(PathToGbk(desktop.path()) + "/");
  output.setPackageName("pics");
  addRows(3);
  EXPECT_EQ(run->generatePackage(), GenerateResult::NoPictureFolder);
  window.processPendingEvents();
  EXPECT_FALSE(run->isRunning());
  EXPECT_EQ(collector.seenCount(), 0u);
  const std::string folder = PathToGbk(desktop.path() / "pics");
  ASSERT_EQ(dialogs.messages().size(), 1u);
  // Compares only the start of the message, since more text may follow the folder's name.
  EXPECT_EQ(dialogs.messages()[0].text.rfind(kPictureFolderFailedMessage + folder, 0), 0u)
      << dialogs.messages()[0].text;
  EXPECT_TRUE(logHas(kPictureFolderFailedMessage + folder));
  EXPECT_EQ(list.rowCount(), 3u);
  EXPECT_TRUE(controls.state().generateEnabled);
  EXPECT_FALSE(std::filesystem::exists(GbkToPath(csv)));
  EXPECT_EQ(completion.timesOpened(), 0);
}

// The link step works on each description alone: a title that looks like the
// start of a tag, or a description whose link never closes its quotes, must
// leave every other cell and row as it was.
struct LinkCase {
  const char* name;
  LinkMode mode;
  // Descriptions are written as the file holds them, with doubled quotes. The expected cells have
  // single quotes because they are compared after the CSV has been parsed.
  std::string title1, description1, description2;
  std::string expected1, expected2;  // the description cells as read back
};

TEST_F(RunFixture, LinkCleaningStaysInsideEachDescription) {
  // In the first case the title begins with "<A", and a search over the whole file could take that
  // for a link tag and run on into other cells. In the other two, the unclosed link of item 1 must
  // stay as it is while item 2 is handled as usual.
  const LinkCase cases[] = {
      {"remove after a tag-like title", LinkMode::Remove, "<A字裙 新款", "<p>好</p>", "<a href=\"\"http://x\"\">看</a>",
       "<p>好</p>", "看"},
      {"remove with an unclosed tag", LinkMode::Remove, "T1", "<a href=\"\"http://x\"\" 好", "<b>二</b>",
       "<a href=\"http://x\" 好", "<b>二</b>"},
      {"replace with an unclosed quote", LinkMode::Replace, "T1", "<a href=\"\"http://x>一</a>",
       "<a href=\"\"http://y\"\">二</a>", "<a href=\"http://x>一</a>", "<a href=\"http://shop\">二</a>"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    collector.setTitle("1", c.title1);
    collector.setDescription("1", c.description1);
    collector.setDescription("2", c.description2);
    settings.setLinkMode(c.mode);
    settings.setReplacementLink("http://shop");
    // The list starts empty for each case, so ids 1 and 2 get their new title and descriptions.
    list.clear();
    addRows(2);
    run->generatePackage();
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(logHas("  描述超链接处理完毕\r\n"));
    const test::ParsedCsv csv = test::ReadPackageWithPython(GbkToPath(run->lastPackagePath()));
    ASSERT_TRUE(csv.ok) << csv.error;
    ASSERT_EQ(csv.rows.size(), 5u);
    std::map<std::string, std::vector<std::string>> byId;
    for (std::size_t r = 3; r < csv.rows.size(); ++r) {
      ASSERT_EQ(csv.rows[r].size(), kPackageCells5);
      // Cell 36 holds the item id. Rows are looked up by it because their order in the package
      // depends on the workers. Cells 0 and 20 are the title and the description.
      byId[csv.rows[r][36]] = csv.rows[r];
    }
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId["1"][0], c.title1);
    EXPECT_EQ(byId["1"][20], c.expected1);
    EXPECT_EQ(byId["2"][0], "T2");
    EXPECT_EQ(byId["2"][20], c.expected2);
  }
}

TEST_F(RunFixture, AFailedRowSharingACollectedRowsTitleStays) {
  list.append({"same title", "1.00", "http://item/1", "1"});
  list.append({"same title", "1.00", "http://item/2", "2"});
  // The two rows differ only in link and id. Removing collected rows by title would take the
  // failed one as well.
  collector.failing = {"1"};
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  ASSERT_EQ(list.rowCount(), 1u);
  EXPECT_EQ(list.cell(0, ItemColumn::ItemId), "1");
}

TEST_F(RunFixture, EachWorkerWalksTheCredentialsFromTheFirst) {
  addRows(30);
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  std::map<int, std::vector<std::string>> byWorker;
  std::vector<FakeCollector::Seen> seen = collector.seen();
  // A worker takes items with rising numbers, so sorting by number puts its uses in the order they
  // happened.
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.itemNumber < b.itemNumber; });
  for (const auto& s : seen) byWorker[s.worker].push_back(s.appKey);
  // The position in the credentials belongs to each worker. Its uses 0, 1, 2 get key00001,
  // key00002, key00001, whatever the other workers have used meanwhile.
  for (const auto& [worker, keys] : byWorker)
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(keys[i], i % 2 == 0 ? "key00001" : "key00002") << "worker " << worker << " use " << i;
  EXPECT_EQ(seen.size(), 30u);
}

struct PausedRun : RunFixture {
  // Ten items; five taken and held, then the run is paused and the first
  // two finish; items 3 to 5 wait at their check point.
  void startPaused() {
    // Wakes the window's wait below once an item is taken.
    collector.onSeen = [this] { window.post([] {}); };
    addRows(10);
    // Items 1 and 2 skip the check point, so they can finish during the pause, while 3 to 5 get
    // stuck in it.
    collector.checkFrom = 3;
    collector.closeGate();
    run->generatePackage();
    // Each of the five workers now holds one item at the gate, so the count cannot pass 5 until
    // the gate opens.
    ASSERT_TRUE(window.runUntil([&] { return collector.seenCount() == 5; }));
    // The pause must come before the gate opens, or items 3 to 5 would find proceed() willing and
    // finish. It also keeps the two workers that get free from taking items 6 and 7.
    run->pauseResume();
    EXPECT_EQ(controls.state().pauseCaption, kResumeCaption);
    collector.openGate();
    ASSERT_TRUE(window.runUntil([&] { return run->state().doneItems == 2; }));
    window.processPendingEvents();
  }
};

TEST_F(PausedRun, StopYesWhilePausedWritesTheGatheredRows) {
  startPaused();
  // The answer is set up before stopRun(), which asks its question and acts on the reply within
  // the call.
  dialogs.answerMessage(MessageAnswer::Yes);
  run->stopRun();
  EXPECT_FALSE(run->isRunning());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].title, kStopQuestionTitle);
  EXPECT_EQ(dialogs.messages()[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(packageLines(), 3 + 2);
  EXPECT_EQ(completion.summary().doneItems, 2);
  // Three items abandoned at their check point and five never taken make 8.
  EXPECT_EQ(completion.summary().failedItems, 8);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].end, RunEnd::Stopped);
  EXPECT_TRUE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].csvPath, run->lastPackagePath());
  EXPECT_EQ(outcomes[0].doneItems, 2);
  EXPECT_EQ(outcomes[0].failedItems, 8);
  EXPECT_EQ(list.rowCount(), 8u);
  EXPECT_TRUE(controls.state().generateEnabled);
  window.processPendingEvents();
  // This line belongs to the normal ending; a stopped run writes its package without it.
  EXPECT_FALSE(logHas("正在写文件"));
  EXPECT_TRUE(logHas(" 文件写成功！\r\n"));
  // No worker ran the normal ending.
  EXPECT_EQ(run->state().finishedWorkers, 0);
  EXPECT_EQ(collector.seenCount(), 5u);
}

TEST_F(PausedRun, StopYesNamesTheAbandonedAndTheUntakenItems) {
  startPaused();
  dialogs.answerMessage(MessageAnswer::Yes);
  run->stopRun();
  window.processPendingEvents();
  const RunState s = run->state();
  ASSERT_EQ(s.failed.size(), 8u);
  std::map<long, FailedStep> steps;
  for (const FailedItem& f : s.failed) {
    steps[f.itemNumber] = f.step;
    EXPECT_EQ(f.itemId, std::to_string(f.itemNumber));
  }
  for (long n = 3; n <= 5; ++n) EXPECT_EQ(steps[n], FailedStep::Stopped) << n;
  for (long n = 6; n <= 10; ++n) EXPECT_EQ(steps[n], FailedStep::NotStarted) << n;
  // The abandoned items keep their lines; the untaken ones are one line.
  for (long n = 3; n <= 5; ++n)
    EXPECT_TRUE(logHas("  失败 第：" + std::to_string(n) + "/10 个宝贝  ID：" + std::to_string(n) +
                       "  失败步骤：采集中被停止\r\n"))
        << n;
  EXPECT_FALSE(logHas("失败步骤：停止前未开始"));
  EXPECT_TRUE(logHas("  停止前未开始的宝贝：5 个，仍在列表中\r\n"));
  EXPECT_LT(log.text().find("停止前未开始的宝贝"), log.text().find(" 文件写成功！"));
  // The outcome names the same items, in list order.
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_EQ(outcomes[0].failures.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const FailedItem& f = outcomes[0].failures[i];
    // Failures start at item 3, because 1 and 2 were collected: index 0 is item 3 and index 7 is
    // item 10.
    EXPECT_EQ(f.itemNumber, static_cast<long>(i) + 3);
    EXPECT_EQ(f.step, steps[f.itemNumber]);
    EXPECT_EQ(f.itemId, std::to_string(f.itemNumber));
  }
}

TEST_F(PausedRun, SecondStopWhileTheFirstWaitsIsIgnored) {
  startPaused();
  // The abandoned items end only once the window has taken a second press of
  // the button, so that press comes while the first stop is waiting.
  std::atomic<bool> pressedAgain{false};
  // Blocks the worker until the value is no longer false, which keeps the first stop waiting for
  // it.
  collector.onAbandon = [&] { pressedAgain.wait(false); };
  dialogs.answerMessage(MessageAnswer::Yes);
  // Queued before the first stop, so it runs when that stop handles window events during its wait.
  // If the stop did not handle them, the workers would never be let go.
  window.post([&] {
    pressedAgain = true;
    pressedAgain.notify_all();
    // A second question would find this answer ready and show up as a second message. The count of
    // 1 below proves that none was asked.
    dialogs.answerMessage(MessageAnswer::Yes);
    run->stopRun();
  });
  run->stopRun();
  window.processPendingEvents();
  EXPECT_TRUE(pressedAgain);
  EXPECT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(completion.timesOpened(), 1);
  EXPECT_EQ(packageLines(), 3 + 2);
}

TEST_F(PausedRun, StopYesLooksForLinksWithCaseRespected) {
  // Both links are in upper case, so no row holds a lower-case "href" and the package keeps them
  // unchanged.
  collector.setDescription("1", "<A HREF=\"\"http://x\"\">one</A>");
  collector.setDescription("2", "<A HREF=\"\"http://y\"\">two</A>");
  startPaused();
  dialogs.answerMessage(MessageAnswer::Yes);
  run->stopRun();
  window.processPendingEvents();
  // Only "href" in lower case starts the link step on this path.
  EXPECT_NE(packageText().find("<A HREF=\"\"http://x\"\">one</A>"), std::string::npos);
  EXPECT_FALSE(logHas("描述超链接处理"));
}

TEST_F(PausedRun, StopYesRemovesLinksWhenHrefIsThere) {
  collector.setDescription("1", "<A HREF=\"\"http://x\"\">one</A>");
  // One lower-case "href" among the gathered rows starts the step for all of them. Once started it
  // ignores case, so item 1 loses its upper-case link too. The options are left at their defaults.
  collector.setDescription("2", "<a href=\"\"http://y\"\">two</a>");
  startPaused();
  dialogs.answerMessage(MessageAnswer::Yes);
  run->stopRun();
  window.processPendingEvents();
  const std::string text = packageText();
  EXPECT_NE(text.find("\"one\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"two\""), std::string::npos) << text;
  EXPECT_TRUE(logHas("  根据设置，正在进行描述超链接处理……\r\n"));
  EXPECT_FALSE(logHas("去除促销表格"));
}

TEST_F(PausedRun, StopNoWritesNothing) {
  startPaused();
  dialogs.answerMessage(MessageAnswer::No);
  run->stopRun();
  EXPECT_FALSE(run->isRunning());
  // The package path is already chosen when a run starts, so lastPackagePath() names a file that
  // was never written. The outcome's csvPath is empty instead.
  EXPECT_FALSE(std::filesystem::exists(GbkToPath(run->lastPackagePath())));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].end, RunEnd::StoppedWithoutWriting);
  EXPECT_FALSE(outcomes[0].written);
  EXPECT_EQ(outcomes[0].csvPath, "");
  // The two items already collected stay in the list as well, since their rows were not saved.
  EXPECT_EQ(list.rowCount(), 10u);
  EXPECT_EQ(completion.timesOpened(), 0);
  EXPECT_TRUE(controls.state().generateEnabled);
  EXPECT_FALSE(controls.state().stopEnabled);
}

TEST_F(PausedRun, StopCancelKeepsThePause) {
  startPaused();
  dialogs.answerMessage(MessageAnswer::Cancel);
  run->stopRun();
  EXPECT_TRUE(run->isRunning());
  EXPECT_EQ(controls.state().pauseCaption, kResumeCaption);
  window.processPendingEvents();
  // Handling the queued events must not bring new items: the answer Cancel leaves the run exactly
  // as paused as before.
  EXPECT_EQ(run->state().doneItems, 2);
  EXPECT_EQ(collector.seenCount(), 5u);
  EXPECT_TRUE(outcomes.empty());
  run->pauseResume();
  EXPECT_EQ(controls.state().pauseCaption, kPauseCaption);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(run->state().doneItems, 10);
  EXPECT_EQ(completion.timesOpened(), 1);
}

TEST_F(RunFixture, StopWhenIdleChangesNothing) {
  // An answer is ready, so a stop that did ask would go on and be noticed.
  dialogs.answerMessage(MessageAnswer::Yes);
  run->stopRun();
  EXPECT_EQ(completion.timesOpened(), 0);
  EXPECT_TRUE(controls.state().generateEnabled);
}

TEST_F(RunFixture, DestroyingARunningRunStopsItsWorkers) {
  addRows(10);
  collector.onSeen = [this] { window.post([] {}); };
  // From 1 on, each item asks before it answers, so all five held items are caught by the pause.
  collector.checkFrom = 1;
  collector.closeGate();
  run->generatePackage();
  ASSERT_TRUE(window.runUntil([&] { return collector.seenCount() == 5; }));
  // Paused before the gate opens, so the workers move from the gate to the check point without
  // leaving collect().
  run->pauseResume();
  collector.openGate();
  ASSERT_EQ(collector.inside(), 5) << "every worker waits at its check point";
  run.reset();
  // The destructor returned only once every worker had left its item and
  // none took another: nothing runs on against the run that is gone.
  EXPECT_EQ(collector.inside(), 0);
  EXPECT_EQ(collector.seenCount(), 5u);
  EXPECT_EQ(completion.timesOpened(), 0);
}

struct CleaningCase {
  const char* name;
  LinkMode mode;
  bool removeTables;
  // Both texts are in the file's own form with doubled quotes, because they are searched for in
  // the raw package.
  const char* description;
  const char* expected;
  // Null where no log line is checked.
  const char* logLine;
};

TEST_F(RunFixture, EndOfRunCleaningFollowsTheLiveOptions) {
  // Tags are matched whatever their case. "$1" in the replacement link is put in literally and not
  // read as a regex group. Table removal runs from the first opening tag to the last closing tag
  // of a description, so the "b" between two tables goes too and "ac" is left.
  const CleaningCase cases[] = {
      {"remove links", LinkMode::Remove, false, "<A href=\"\"http://x\"\">go</a> rest", "go rest",
       "  根据设置，正在进行描述超链接处理……\r\n"},
      {"replace links", LinkMode::Replace, false, "<a HREF=\"\"http://x\"\">go</a>",
       "<a href=\"\"http://mine/$1\"\">go</a>", "  描述超链接处理完毕\r\n"},
      {"leave links", LinkMode::Leave, false, "<a href=\"\"http://x\"\">go</a>", "<a href=\"\"http://x\"\">go</a>",
       nullptr},
      {"tables", LinkMode::Leave, true, "a<table border=1>t1</TABLE>b<TABLE>t2</table>c", "ac",
       "  根据设置，正在进行去除促销表格处理……\r\n"},
  };
  int id = 100;
  for (const CleaningCase& c : cases) {
    // Each case gets an id of its own, 101 to 104, and so its own description.
    ++id;
    settings.setLinkMode(c.mode);
    settings.setReplacementLink("http://mine/$1");
    settings.setRemovePromotionTables(c.removeTables);
    collector.setDescription(std::to_string(id), c.description);
    addRows(1, id);
    run->generatePackage();
    ASSERT_TRUE(runToEnd()) << c.name;
    const std::string text = packageText();
    // The quotes around the expected text make it match a whole cell, not just a part of one.
    EXPECT_NE(text.find("\"" + std::string(c.expected) + "\""), std::string::npos) << c.name << "\n" << text;
    if (c.logLine) {
      EXPECT_TRUE(logHas(c.logLine)) << c.name;
    }
  }
}

TEST_F(RunFixture, TablesAreRemovedPerDescriptionOnly) {
  settings.setRemovePromotionTables(true);
  settings.setLinkMode(LinkMode::Leave);
  // Joined together, these two would look like one table from item 1 to item 2, and a removal over
  // the whole package could cut away everything between them.
  collector.setDescription("1", "x<TABLE>one");
  collector.setDescription("2", "</TABLE>y");
  addRows(2);
  run->generatePackage();
  ASSERT_TRUE(runToEnd());
  // Neither description holds a whole table, so nothing goes across rows.
  const std::string text = packageText();
  EXPECT_NE(text.find("x<TABLE>one"), std::string::npos);
  EXPECT_NE(text.find("</TABLE>y"), std::string::npos);
}

TEST_F(RunFixture, ProgressEventsFollowTheLogLinesAndTheOutcomeEndsTheRun) {
  addRows(6);
  collector.failing = {"2", "5"};
  // Pairs an event with whether its log line was there when it arrived. This has to be looked up
  // in the handler, since after the run all the lines are there.
  struct Seen {
    RunProgressEvent event;
    bool logLineThere;
  };
  std::vector<Seen> events;
  const Subscription progress = run->subscribeProgress([&](const RunProgressEvent& e) {
    EXPECT_TRUE(window.isCurrent());
    const std::string line =
        e.progress == ItemProgress::Started
            ? "  开始下载 第：" + std::to_string(e.item) + "/6 个宝贝:item" + std::to_string(e.item)
            : " 第：" + std::to_string(e.item) + "/6 个宝贝 下载完成！";
    events.push_back({e, logHas(line)});
  });
  EXPECT_EQ(run->generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(runToEnd());

  // Six items with two events each, one at the start and one at the end.
  ASSERT_EQ(events.size(), 12u);
  std::map<long, std::vector<ItemProgress>> byItem;
  long lastFinished = 0;
  for (const Seen& s : events) {
    EXPECT_TRUE(s.logLineThere) << "item " << s.event.item << " told before its log line";
    byItem[s.event.item].push_back(s.event.progress);
    EXPECT_EQ(s.event.totalItems, 6);
    EXPECT_EQ(s.event.finishedItems, s.event.doneItems + s.event.failedItems);
    // Started events do not raise the finished count, so only the ending events must show a
    // strictly larger one.
    if (s.event.progress != ItemProgress::Started) {
      EXPECT_GT(s.event.finishedItems, lastFinished) << "finished counts grow one event at a time";
      lastFinished = s.event.finishedItems;
    }
  }
  for (long n = 1; n <= 6; ++n) {
    const ItemProgress end = n == 2 || n == 5 ? ItemProgress::Failed : ItemProgress::Finished;
    // The order is fixed only within an item; events of different items may mix.
    EXPECT_EQ(byItem[n], (std::vector<ItemProgress>{ItemProgress::Started, end})) << "item " << n;
  }
  const RunProgressEvent& last = events.back().event;
  EXPECT_EQ(last.finishedItems, 6);
  EXPECT_EQ(last.doneItems, 4);
  EXPECT_EQ(last.failedItems, 2);

  ASSERT_EQ(outcomes.size(), 1u);
  const RunOutcome& o = outcomes[0];
  EXPECT_EQ(o.end, RunEnd::Completed);
  EXPECT_TRUE(o.written);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.csvPath, run->lastPackagePath());
  EXPECT_TRUE(std::filesystem::is_regular_file(GbkToPath(o.csvPath)));
  EXPECT_EQ(o.totalItems, 6);
  EXPECT_EQ(o.doneItems, 4);
  EXPECT_EQ(o.failedItems, 2);
  ASSERT_EQ(o.failures.size(), 2u);
  EXPECT_EQ(o.failures[0].itemId, "2");
  EXPECT_EQ(o.failures[1].itemId, "5");
  EXPECT_EQ(o.failures[1].step, FailedStep::Title);
  EXPECT_TRUE(controls.state().generateEnabled) << "told once the controls are idle";
}

TEST_F(RunFixture, AnEmptyListStartsNothing) {
  // Unlike a list of rows without ids, an empty list is turned down at once, with no log line, no
  // outcome and no package.
  EXPECT_EQ(run->generatePackage(), GenerateResult::EmptyList);
  EXPECT_FALSE(run->isRunning());
  EXPECT_TRUE(log.text().empty());
  EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace jhc
