// Whole runs against the sample marketplace: real requests over loopback,
// real package files read back by Python's csv module.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "collect/batch_run.hpp"
#include "collect/net_collect_network.hpp"
#include "core/queue_window_thread.hpp"
#include "io/read_limits.hpp"
#include "net/net_config.hpp"
#include "package/package_row.hpp"
#include "settings/startup_config.hpp"
#include "support/collect_fault_run_check.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/market_sample_market.hpp"
#include "support/net_test_server.hpp"
#include "support/package_csv.hpp"
#include "support/package_current_columns.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

constexpr const char* kMallId = "530000000201";
constexpr const char* kOrdinaryId = "520000000101";
constexpr const char* kUnknownId = "599999999999";

// The web layer with a note of every page fetch, for failure messages.
class NotedNetwork final : public CollectNetwork {
 public:
  explicit NotedNetwork(CollectTimeouts timeouts) : m_net(timeouts) {}
  TransferOutcome download(std::string_view a, std::string_view m, std::string_view b, AnswerKind k) override {
    ++m_downloadsStarted;
    TransferOutcome outcome = m_net.download(a, m, b, k);
    if (outcome.failure == TransferFailure::Cancelled) ++m_downloadsCancelled;
    return noteFailure(a, std::move(outcome));
  }
  int downloadsStarted() const { return m_downloadsStarted; }
  int downloadsCancelled() const { return m_downloadsCancelled; }
  TransferOutcome page(std::string_view a, std::string_view h) override {
    TransferOutcome answer = m_net.page(a, h);
    note(a, answer);
    return noteFailure(a, std::move(answer));
  }
  void note(std::string_view a, const TransferOutcome& answer) {
    std::lock_guard lock(m_mutex);
    m_notes +=
        std::string(a) + " -> " + std::to_string(answer.body.size()) + " bytes: " + answer.body.substr(0, 80) + "\n";
  }
  TransferOutcome httpObject(std::string_view a) override { return noteFailure(a, m_net.httpObject(a)); }
  // Started ones as the real network starts them, on its loop, noted the same way.
  void start(const NetworkRequest& r, TransferDone done) override {
    if (r.via == NetworkRequest::Via::Download) ++m_downloadsStarted;
    m_net.start(r, [this, r, done = std::move(done)](TransferOutcome outcome) {
      if (r.via == NetworkRequest::Via::Download && outcome.failure == TransferFailure::Cancelled)
        ++m_downloadsCancelled;
      if (r.via == NetworkRequest::Via::Page) note(r.address, outcome);
      done(noteFailure(r.address, std::move(outcome)));
    });
  }
  // Every address whose transfer failed as this side saw it (also those the
  // marketplace did not fault: a time-out of a slow answer is a failure too).
  std::vector<std::string> failedAddresses() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
  }
  void stopTransfers() override { m_net.stopTransfers(); }
  void resumeTransfers() override { m_net.resumeTransfers(); }
  std::string notes() const {
    std::lock_guard lock(m_mutex);
    return m_notes;
  }

 private:
  TransferOutcome noteFailure(std::string_view address, TransferOutcome outcome) {
    if (!outcome.ok() && outcome.failure != TransferFailure::Cancelled) {
      std::lock_guard lock(m_mutex);
      m_failed.emplace_back(address);
    }
    return outcome;
  }
  NetCollectNetwork m_net;
  std::vector<std::string> m_failed;
  std::atomic<int> m_downloadsStarted{0};
  std::atomic<int> m_downloadsCancelled{0};
  mutable std::mutex m_mutex;
  std::string m_notes;
};

struct MarketRunFixture {
  // edit changes the marketplace's configuration before the run uses it.
  explicit MarketRunFixture(std::vector<std::string> marketArguments = {}, CollectTimeouts timeouts = {},
                            const std::function<void(StartupConfig&, const test::SampleMarket&)>& edit = {})
      : market(std::move(marketArguments)), network(timeouts) {
    StartupConfigLoad load = LoadStartupConfig(market.startupIni());
    if (!load.ok()) throw std::runtime_error(load.error.message);
    config = std::move(*load.config);
    if (edit) edit(config, market);
    SetCaFile(config.caFile.string());
    settings.setPictureMode(PictureMode::All);
    settings.setPictureFailureMode(PictureFailureMode::RetryThenRemove);
    settings.setPackageVersion(PackageLayout::V5X);
    csvPath = PathToGbk(dir.path() / "out" / "pack.csv");
    std::filesystem::create_directories(dir.path() / "out");
    output.setPathBoxText(csvPath);
    output.setOutputFolder(PathToGbk(dir.path() / "out") + "/");
    output.setPackageName("pack");

    collector = std::make_unique<PipelineItemCollector>(
        network, log, MakeCollectItemSetup(config.endpoints, settings, window, cache));
  }

  void useBackEnd(const std::string& lastTwo) {
    const test::MarketCredential pair = market.credentialFor(lastTwo);
    credentials =
        CredentialList({{pair.appKey, SecretText(pair.appSecret)}, {pair.appKey, SecretText(pair.appSecret)}});
  }

  void start() {
    run = std::make_unique<BatchRun>(BatchRunParts{window, list, log, dialogs, settings, output, controls, completion,
                                                   credentials, *collector, [this] { return PathToGbk(dir.path()); }});
    run->generatePackage();
  }
  bool runToEnd() {
    const bool ended = window.runUntil([&] { return !run->isRunning(); }, std::chrono::seconds(50));
    window.processPendingEvents();
    return ended;
  }
  test::ParsedCsv package() const { return test::ReadPackageWithPython(GbkToPath(csvPath)); }
  std::filesystem::path picFolder() const { return dir.path() / "out" / "pack"; }

  test::SampleMarket market;
  StartupConfig config;
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  NotedNetwork network;
  QueueWindowThread window;
  ItemList list;
  OperationLog log{window};
  ScriptedDialogs dialogs;
  CollectionSettings settings;
  OutputLocation output;
  RunControls controls;
  CompletionWindow completion;
  CredentialList credentials;
  std::unique_ptr<PipelineItemCollector> collector;
  std::unique_ptr<BatchRun> run;
  std::string csvPath;
};

// Cells of a 5.X row by key.
using test::Cell;

class MarketRun : public ::testing::TestWithParam<const char*> {};

TEST_P(MarketRun, MallAndOrdinaryItemsThroughEachBackEnd) {
  MarketRunFixture f;
  f.useBackEnd(GetParam());
  f.list.append({"mall row", "", "", kMallId});
  f.list.append({"ordinary row", "", "", kOrdinaryId});
  f.list.append({"unknown row", "", "", kUnknownId});
  f.start();
  ASSERT_TRUE(f.runToEnd());

  // What the marketplace saw, for a failure message.
  std::string seen;
  for (const auto& r : f.market.requests())
    seen += r.method + " " + r.target.substr(0, 60) + " " + std::to_string(r.status) + " " + r.fault + "\n";
  SCOPED_TRACE("requests:\n" + seen);
  SCOPED_TRACE("page fetches:\n" + GbkToUtf8(f.network.notes()));
  SCOPED_TRACE("done " + std::to_string(f.completion.summary().doneItems) + " failed " +
               std::to_string(f.completion.summary().failedItems) + "\nlog:\n" + GbkToUtf8(f.log.text()));
  const test::ParsedCsv csv = f.package();
  ASSERT_TRUE(csv.ok) << csv.error;
  ASSERT_EQ(csv.rows.size(), 3u + 2u);
  const std::vector<std::string>& keys = csv.rows[1];
  ASSERT_EQ(keys.size(), kPackageCells5);
  std::map<std::string, std::vector<std::string>> byId;
  for (std::size_t r = 3; r < csv.rows.size(); ++r) {
    ASSERT_EQ(csv.rows[r].size(), kPackageCells5);
    byId[Cell(csv.rows[r], keys, "num_id")] = csv.rows[r];
  }
  ASSERT_EQ(byId.count(kMallId), 1u);
  ASSERT_EQ(byId.count(kOrdinaryId), 1u);

  const auto& mall = byId[kMallId];
  EXPECT_EQ(Cell(mall, keys, "title"), "天猫正品 真丝连衣裙 <新款>");
  EXPECT_EQ(Cell(mall, keys, "cid"), "50000671");
  EXPECT_EQ(Cell(mall, keys, "price"), "399.00");
  EXPECT_EQ(Cell(mall, keys, "num"), "88");
  EXPECT_EQ(Cell(mall, keys, "location_state"), "上海");
  EXPECT_EQ(Cell(mall, keys, "location_city"), "上海");
  EXPECT_EQ(Cell(mall, keys, "subtitle"), "桑蚕丝 顺丰包邮");
  // The "-1:-1;" of one path is gone; reverse source order, closing ";".
  EXPECT_EQ(Cell(mall, keys, "skuProps"),
            "419.00:58::1627207:3594022;20509:28316;399.00:30::1627207:28320;20509:28316;;");

  const auto& ordinary = byId[kOrdinaryId];
  // What the stock service saw, for a failure message.
  std::string stockRequests;
  for (const auto& r : f.market.requestsTo("sib.htm"))
    stockRequests += r.scheme + " " + r.target + " status " + std::to_string(r.status) + " fault " + r.fault + "\n";
  SCOPED_TRACE("stock requests:\n" + stockRequests);
  EXPECT_EQ(Cell(ordinary, keys, "title"), "2015夏季新款雪纺连衣裙 修身显瘦");
  EXPECT_EQ(Cell(ordinary, keys, "price"), "128.00");
  EXPECT_EQ(Cell(ordinary, keys, "location_state"), "浙江");
  EXPECT_EQ(Cell(ordinary, keys, "location_city"), "杭州");
  EXPECT_EQ(Cell(ordinary, keys, "num"), "57");
  const std::string cateProps = Cell(ordinary, keys, "cateProps");
  EXPECT_NE(cateProps.find("1627207:28341;"), std::string::npos) << cateProps;
  EXPECT_NE(cateProps.find("1627207:3232483;"), std::string::npos) << cateProps;
  EXPECT_NE(Cell(ordinary, keys, "propAlias").find("1627207:3232483:军绿色;"), std::string::npos);

  // Every picture the cells name exists; the description points at local copies.
  for (const auto* row : {&mall, &ordinary}) {
    const std::string pictures = Cell(*row, keys, "picture");
    std::size_t entries = 0;
    for (std::size_t p = 0; (p = pictures.find("|;", p)) != std::string::npos; p += 2) ++entries;
    EXPECT_GE(entries, 3u) << pictures;
    for (std::size_t p = 0; p < pictures.size();) {
      const std::string name = pictures.substr(p, 32);
      EXPECT_TRUE(std::filesystem::exists(f.picFolder() / (name + ".tbi"))) << name;
      const std::size_t next = pictures.find("|;", p);
      if (next == std::string::npos) break;
      p = next + 2;
    }
  }
  const std::string description = Cell(ordinary, keys, "description");
  EXPECT_NE(description.find("file://"), std::string::npos) << description;
  EXPECT_EQ(description.find("<a "), std::string::npos) << "links are removed by default";

  // The unknown item failed and stays; the collected ones are gone.
  ASSERT_EQ(f.list.rowCount(), 1u);
  EXPECT_EQ(f.list.cell(0, ItemColumn::ItemId), kUnknownId);
  EXPECT_EQ(f.completion.summary().totalItems, 3);
  EXPECT_EQ(f.completion.summary().doneItems, 2);
  EXPECT_EQ(f.completion.summary().failedItems, 1);
  // The category definitions were cached by id.
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "options" / "50000671.txt"));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, MarketRun, ::testing::Values("99", "88", "12"), [](const auto& info) {
  return std::string(info.param) == "99" ? "Proxy" : std::string(info.param) == "88" ? "Direct" : "OpenPlatform";
});

TEST(MarketRunLayout, FourXRowsCarryTheLinkAndTheClosingAlias) {
  MarketRunFixture f;
  f.useBackEnd("12");
  f.settings.setPackageVersion(PackageLayout::V4X);
  f.settings.setCheckedLayout(PackageLayout::V4X);
  f.list.append({"ordinary row", "", "", kOrdinaryId});
  f.start();
  ASSERT_TRUE(f.runToEnd());
  const test::ParsedCsv csv = f.package();
  ASSERT_TRUE(csv.ok) << csv.error;
  ASSERT_EQ(csv.rows.size(), 2u);
  ASSERT_EQ(csv.rows[0].size(), kPackageCells4);
  const std::vector<std::string>& row = csv.rows[1];
  ASSERT_EQ(row.size(), kPackageCells4);
  EXPECT_EQ(row[0], "2015夏季新款雪纺连衣裙 修身显瘦");
  EXPECT_EQ(row[43], kOrdinaryId);
  EXPECT_EQ(row[44], kOrdinaryId);
  EXPECT_EQ(row[45], "http://" + f.config.endpoints.mallItemHost + "/item.htm?id=" + std::string(kOrdinaryId) + "&");
  EXPECT_EQ(row[41], "1627207:3232483:军绿色;;");
  // 4.X main pictures have K 0, swatches J 1 while the 4.X button is checked.
  EXPECT_EQ(row[35].substr(32, 7), ":0:0:|;");
  EXPECT_NE(row[35].find(":1:0:1627207:28341|;"), std::string::npos) << row[35];
}

// The marketplace answers a missing main picture or swatch with a "404" page
// or its placeholder: each is asked once more, then left out of the cell and
// the folder, and named in the log.
TEST(MarketRunPictures, PicturesThatAreNoPicturesAreLeftOutAndNamed) {
  MarketRunFixture f;
  f.useBackEnd("12");
  f.list.append({"mall row", "", "", "530000000210"});
  f.start();
  ASSERT_TRUE(f.runToEnd());
  const std::string log = f.log.text();
  SCOPED_TRACE("log:\n" + GbkToUtf8(log));
  const test::ParsedCsv csv = f.package();
  ASSERT_TRUE(csv.ok) << csv.error;
  ASSERT_EQ(csv.rows.size(), 3u + 1u);
  EXPECT_EQ(Cell(csv.rows[3], csv.rows[1], "picture"), "");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(f.picFolder(), ec))
    EXPECT_FALSE(entry.path().extension() == ".tbi") << entry.path();
  const std::string market = f.market.marketHost();
  for (const std::string& line :
       {"主图下载失败（重试后仍不是图片），已略去：http://" + market + "/taobao/pic/missing/main-530000000210-1.jpg",
        "主图下载失败（重试后仍不是图片），已略去：http://" + market +
            "/taobao/pic/placeholder/main-530000000210-2.jpg",
        "销售属性图片下载失败（重试后仍不是图片），已略去：http://" + market +
            "/taobao/pic/missing/sw-530000000210-1.jpg"})
    EXPECT_NE(log.find("  宝贝ID：530000000210 " + line + "\r\n"), std::string::npos) << GbkToUtf8(line);
  EXPECT_EQ(f.market.requestsTo("/taobao/pic/missing/main-530000000210-1.jpg").size(), 2u);
}

// The same list collected in the 5.X layout, then in the current one, into
// the same place with a clock that stands still (so picture names, which the
// clock makes, come out the same): every key the two layouts share holds the
// same value in both files.
TEST(MarketRunLayout, CurrentLayoutCarriesTheFiveXValuesUnderTheirKeys) {
  MarketRunFixture f;
  f.useBackEnd("12");
  FixedClock clock{LocalDateTime{2026, 12, 31, 9, 30, 0, 0}};
  f.collector = std::make_unique<PipelineItemCollector>(
      f.network, f.log, MakeCollectItemSetup(f.config.endpoints, f.settings, f.window, f.cache), clock);
  std::map<std::string, std::map<std::string, std::string>> byLayout[2];  // item id -> key -> value
  std::size_t picturesNamed = 0;
  for (const PackageLayout layout : {PackageLayout::V5X, PackageLayout::Current}) {
    f.settings.setCheckedLayout(layout);
    f.settings.setPackageVersion(layout);
    f.output.setPathBoxText(f.csvPath);
    f.list.clear();
    f.list.append({"mall row", "", "", kMallId});
    f.list.append({"ordinary row", "", "", kOrdinaryId});
    f.start();
    ASSERT_TRUE(f.runToEnd());
    const bool current = layout == PackageLayout::Current;
    const test::ParsedCsv csv = test::ReadPackageWithPython(
        GbkToPath(f.csvPath), current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
    ASSERT_TRUE(csv.ok) << csv.error;
    ASSERT_EQ(csv.rows.size(), 3u + 2u) << GbkToUtf8(f.log.text());
    const std::size_t cells = current ? kPackageCellsCurrent : kPackageCells5;
    for (const auto& row : csv.rows) {
      if (&row == &csv.rows[0]) continue;
      ASSERT_EQ(row.size(), cells);
    }
    if (current) {
      EXPECT_EQ(csv.rows[0], std::vector<std::string>{"version 1.00"});
      EXPECT_EQ(csv.rows[1][0], "title");
      EXPECT_EQ(csv.rows[1][66], "taoschema_extend");
      EXPECT_EQ(csv.rows[2][39], "用户名称");
    }
    for (std::size_t r = 3; r < csv.rows.size(); ++r) {
      std::map<std::string, std::string> cellsByKey;
      for (std::size_t c = 0; c < cells; ++c) cellsByKey[csv.rows[1][c]] = csv.rows[r][c];
      const std::string id = cellsByKey["num_id"];
      byLayout[current ? 1 : 0][id] = cellsByKey;
    }
  }
  const auto& five = byLayout[0];
  const auto& now = byLayout[1];
  ASSERT_EQ(five.size(), 2u);
  ASSERT_EQ(now.size(), 2u);
  for (const auto& [id, fiveCells] : five) {
    SCOPED_TRACE(id);
    ASSERT_EQ(now.count(id), 1u);
    const auto& currentCells = now.at(id);
    for (const auto& [key, value] : fiveCells) {
      ASSERT_EQ(currentCells.count(key), 1u) << key;
      if (key == "skuProps") {
        // One closing ";" (the last SKU's own), where 5.X adds one more.
        EXPECT_EQ(currentCells.at(key) + ";", value) << key;
      } else if (key == "foodparame") {
        // Neither item is food: the export leaves the cell empty.
        EXPECT_EQ(currentCells.at(key), "") << key;
      } else if (key != "picture_status") {
        EXPECT_EQ(currentCells.at(key), value) << key;
      }
    }
    // "1;" for every picture the picture cell names.
    const std::string& pictures = currentCells.at("picture");
    std::size_t entries = 0;
    for (std::size_t p = 0; (p = pictures.find("|;", p)) != std::string::npos; p += 2) ++entries;
    EXPECT_GE(entries, 3u) << pictures;
    picturesNamed += entries;
    std::string status;
    for (std::size_t i = 0; i < entries; ++i) status += "1;";
    EXPECT_EQ(currentCells.at("picture_status"), status);
    // One empty barcode for every SKU of the SKU cell (each is price:stock::
    // + its path), joined by ";".
    const std::string& skus = currentCells.at("skuProps");
    std::size_t skuCount = 0;
    for (std::size_t p = 0; (p = skus.find("::", p)) != std::string::npos; p += 2) ++skuCount;
    EXPECT_GE(skuCount, 1u) << skus;
    EXPECT_EQ(currentCells.at("sku_barcode"), std::string(skuCount - 1, ';'));
    // The columns 5.X lacks hold the chosen neutral values.
    const std::map<std::string, std::string>& neutral = test::kCurrentNeutralColumns;
    for (const auto& [key, value] : neutral) EXPECT_EQ(currentCells.at(key), value) << key;
  }
  // The pictures both packages name are on the disk.
  EXPECT_GE(picturesNamed, 6u);
  for (const auto& [id, cells] : now) {
    const std::string& pictures = cells.at("picture");
    for (std::size_t p = 0; p < pictures.size();) {
      EXPECT_TRUE(std::filesystem::exists(f.picFolder() / (pictures.substr(p, 32) + ".tbi")));
      const std::size_t next = pictures.find("|;", p);
      if (next == std::string::npos) break;
      p = next + 2;
    }
  }
}

// Drops and stalls on a share of connections: the run still ends, the file
// is valid, and every item is either in it or still in the list.
TEST(MarketRunFaults, DroppedAndStalledConnectionsAreCountedAsFailures) {
  CollectTimeouts timeouts;
  timeouts.download = std::chrono::milliseconds(400);
  timeouts.page = std::chrono::milliseconds(400);
  timeouts.httpObject = std::chrono::milliseconds(200);
  // Faults go to the item-data calls only: the marketplace counts its shares
  // over the requests they may touch, so a fixed number of items is hit
  // whatever order the five workers ask in.
  MarketRunFixture f(
      {"--drop-share", "0.15", "--stall-share", "0.1", "--stall-seconds", "3", "--fault-match", "/router/rest"},
      timeouts);
  f.useBackEnd("12");
  constexpr int kRows = 20;
  for (int i = 0; i < kRows; ++i) f.list.append({"row " + std::to_string(i), "", "", i % 2 ? kMallId : kOrdinaryId});
  f.start();
  ASSERT_TRUE(f.runToEnd());
  const test::ParsedCsv csv = f.package();
  ASSERT_TRUE(csv.ok) << csv.error;
  const long done = f.completion.summary().doneItems;
  const long failed = f.completion.summary().failedItems;
  EXPECT_EQ(done + failed, kRows);
  EXPECT_EQ(static_cast<long>(csv.rows.size()) - 3, done);
  for (std::size_t r = 3; r < csv.rows.size(); ++r) EXPECT_EQ(csv.rows[r].size(), kPackageCells5);
  EXPECT_EQ(static_cast<long>(f.list.rowCount()), failed);
  EXPECT_GT(failed, 0);
  EXPECT_GT(done, 0);
  int faults = 0;
  for (const auto& r : f.market.requests())
    if (r.fault != "-") ++faults;
  EXPECT_GT(faults, 0);
}

// Every local file a package row names: the main and sale-property pictures
// of its picture cell, the description pictures of its description and of
// its mobile description.
std::vector<std::filesystem::path> ReferencedFiles(const std::vector<std::string>& row,
                                                   const std::vector<std::string>& keys,
                                                   const std::filesystem::path& picFolder) {
  std::vector<std::filesystem::path> files;
  const std::string pictures = Cell(row, keys, "picture");
  for (std::size_t at = 0; at < pictures.size();) {
    const std::size_t end = pictures.find("|;", at);
    if (end == std::string::npos) break;
    files.push_back(picFolder / (pictures.substr(at, 32) + ".tbi"));
    at = end + 2;
  }
  const std::string description = Cell(row, keys, "description");
  for (std::size_t at = description.find("file://"); at != std::string::npos; at = description.find("file://", at + 1))
    files.push_back(GbkToPath(description.substr(at + 7, description.find('"', at) - at - 7)));
  const std::string wireless = Cell(row, keys, "wireless_desc");
  for (std::size_t at = wireless.find("<img>/"); at != std::string::npos; at = wireless.find("<img>/", at + 1))
    files.push_back(GbkToPath(wireless.substr(at + 5, wireless.find("</img>", at) - at - 5)));
  return files;
}

// Every fault kind the marketplace plays, a tenth of the requests each, over
// a mix of every catalogue item: the totals add up, every collected item is
// one whole row, every file a row names exists with content, and every
// failed item is named with its step; every partial item's line names
// exactly what its row lacks against the same item collected without
// faults, and the marketplace's record shows a faulted request for each
// part named. JHC_FAULT_RUN_ITEMS sets the size
// (scripts/fault-run runs 1,000).
TEST(MarketRunFaults, EveryFaultKindAtOnce) {
  long rows = 60;
  if (const char* n = std::getenv("JHC_FAULT_RUN_ITEMS")) rows = std::max(1L, std::atol(n));
  CollectTimeouts timeouts;
  timeouts.download = std::chrono::milliseconds(500);
  timeouts.page = std::chrono::milliseconds(500);
  timeouts.httpObject = std::chrono::milliseconds(250);
  MarketRunFixture f({"--drop-share", "0.1", "--stall-share", "0.1", "--stall-seconds", "1", "--garbage-share", "0.1",
                      "--security-share", "0.1", "--threads", "64"},
                     timeouts);
  f.useBackEnd("12");
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(JHC_SOURCE_DIR) /
                                                               "tools/sample-market/catalogue/items")) {
    std::string bytes = test::ReadFileBytes(entry.path());
    const std::size_t at = bytes.find("\nid: ");
    if (at != std::string::npos) ids.push_back(bytes.substr(at + 5, bytes.find('\n', at + 5) - at - 5));
  }
  ASSERT_GE(ids.size(), 20u);
  std::sort(ids.begin(), ids.end());
  for (long i = 0; i < rows; ++i) f.list.append({"row " + std::to_string(i), "", "", ids[i % ids.size()]});
  f.start();
  ASSERT_TRUE(f.window.runUntil([&] { return !f.run->isRunning(); }, std::chrono::seconds(60 + rows)));
  f.window.processPendingEvents();

  const RunState state = f.run->state();
  const long done = f.completion.summary().doneItems;
  const long failed = f.completion.summary().failedItems;
  EXPECT_EQ(done + failed, rows);
  EXPECT_EQ(state.doneItems, done);
  ASSERT_EQ(static_cast<long>(state.failed.size()), failed);
  EXPECT_GT(done, 0);
  EXPECT_GT(failed, 0);

  // The failed items are the ones left in the list, each named in the log.
  std::multiset<std::string> failedIds, leftIds;
  const std::string log = f.log.text();
  for (const FailedItem& item : state.failed) {
    failedIds.insert(item.itemId);
    EXPECT_NE(item.step, FailedStep::Stopped);
    EXPECT_NE(log.find("  失败 第：" + std::to_string(item.itemNumber) + "/" + std::to_string(rows) + " 个宝贝  ID：" +
                       item.itemId + "  失败步骤：" + std::string(FailedStepText(item.step))),
              std::string::npos)
        << item.itemId;
  }
  for (std::size_t i = 0; i < f.list.rowCount(); ++i) leftIds.insert(f.list.cell(i, ItemColumn::ItemId));
  EXPECT_EQ(failedIds, leftIds);

  const test::ParsedCsv csv = f.package();
  ASSERT_TRUE(csv.ok) << csv.error;
  ASSERT_EQ(static_cast<long>(csv.rows.size()) - 3, done);
  const std::vector<std::string>& keys = csv.rows[1];
  std::size_t files = 0;
  for (std::size_t r = 3; r < csv.rows.size(); ++r) {
    ASSERT_EQ(csv.rows[r].size(), kPackageCells5) << "row " << r;
    EXPECT_FALSE(Cell(csv.rows[r], keys, "title").empty());
    for (const std::filesystem::path& file : ReferencedFiles(csv.rows[r], keys, f.picFolder())) {
      std::error_code ec;
      EXPECT_GT(std::filesystem::file_size(file, ec), 0u) << file << " " << ec.message();
      ++files;
    }
  }
  EXPECT_GT(files, 0u);
  // The cache holds definitions only.
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.path() / "options"))
    EXPECT_TRUE(CategoryPropsCache::IsCategoryDefinitions(test::ReadFileBytes(entry.path()))) << entry.path();
  // Totals add up: every partial item is a collected one, named by a line.
  const std::map<std::string, std::multiset<std::string>> named = test::PartialLines(log);
  std::size_t namedLines = 0;
  for (const auto& [id, lines] : named) namedLines += lines.size();
  EXPECT_EQ(namedLines, state.partial.size());
  EXPECT_LE(static_cast<long>(state.partial.size()), done);
  EXPECT_NE(log.find(" 失败：" + std::to_string(failed) + " 正在写文件...\r\n"), std::string::npos);
  EXPECT_NE(log.find("  信息不全： " + std::to_string(state.partial.size()) + "\r\n"), std::string::npos);

  // The same items without faults: what each row would hold whole.
  // Without faults only the catalogue's stalling picture waits for its
  // time-out: longer ones keep a slow machine's answers whole.
  CollectTimeouts patient;
  patient.download = patient.page = patient.httpObject = std::chrono::seconds(3);
  MarketRunFixture clean({"--threads", "64"}, patient);
  clean.useBackEnd("12");
  for (const std::string& id : ids) clean.list.append({"row " + id, "", "", id});
  clean.start();
  ASSERT_TRUE(clean.window.runUntil([&] { return !clean.run->isRunning(); }, std::chrono::seconds(60)));
  clean.window.processPendingEvents();
  const test::ParsedCsv wholeCsv = clean.package();
  ASSERT_TRUE(wholeCsv.ok) << wholeCsv.error;
  // Only the catalogue's item without a title fails without faults.
  ASSERT_GE(wholeCsv.rows.size() + 1, ids.size() + 3) << GbkToUtf8(clean.log.text());
  std::map<std::string, test::ReferenceItem> reference;
  for (std::size_t r = 3; r < wholeCsv.rows.size(); ++r)
    reference[Cell(wholeCsv.rows[r], wholeCsv.rows[1], "num_id")].whole =
        test::PartsOf(wholeCsv.rows[r], wholeCsv.rows[1]);
  for (const auto& [id, lines] : test::PartialLines(clean.log.text()))
    reference[id].missing = test::ParsePartsText(*lines.begin());

  // Every row's missing parts against its reference row are what a line of
  // its item names (support/collect_fault_run_check.hpp).
  std::map<std::string, std::vector<test::RowParts>> faultedRows;
  for (std::size_t r = 3; r < csv.rows.size(); ++r)
    faultedRows[Cell(csv.rows[r], keys, "num_id")].push_back(test::PartsOf(csv.rows[r], keys));
  const test::LineCheck lineCheck = test::CheckPartialLines(faultedRows, reference, named);
  for (const std::string& problem : lineCheck.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(lineCheck.partialRows, static_cast<long>(namedLines));

  // The marketplace's own record, with the failures this side saw of answers
  // it did not fault (a slow answer's time-out): every named part had a
  // failed request of its kind for that item, at least as many as the rows
  // that name it.
  std::map<std::string, int> faults;
  for (const auto& r : f.market.requests()) ++faults[r.fault];
  std::vector<std::string> failedTargets;
  for (const auto& r : f.market.requests())
    if (r.fault != "-" && r.fault != "security") failedTargets.push_back(r.target);
  for (const std::string& address : f.network.failedAddresses()) failedTargets.push_back(address);
  for (const std::string& problem : test::CheckNamedPartsFailed(named, failedTargets, ids, reference))
    ADD_FAILURE() << problem;

  EXPECT_GT(faults["drop"], 0);
  EXPECT_GT(faults["stall"], 0);
  EXPECT_GT(faults["garbage"], 0);
  std::cout << "items " << rows << ", done " << done << ", failed " << failed << ", partial " << namedLines
            << ", referenced files " << files << ", requests " << f.market.requests().size() << " (drop "
            << faults["drop"] << ", stall " << faults["stall"] << ", garbage " << faults["garbage"] << ")\n";
}

// A stop while every item waits on a stalled answer: the transfers end
// because of the stop, not because their (far longer) time-outs ran out.
TEST(MarketRunStop, AStopEndsTheTransfersUnderWay) {
  CollectTimeouts timeouts;
  timeouts.download = std::chrono::minutes(10);
  timeouts.page = std::chrono::minutes(10);
  timeouts.httpObject = std::chrono::minutes(10);
  MarketRunFixture f({"--stall-share", "1", "--stall-seconds", "600", "--fault-match", "/router/rest"}, timeouts);
  f.useBackEnd("12");
  constexpr int kRows = 3;
  for (int i = 0; i < kRows; ++i) f.list.append({"row " + std::to_string(i), "", "", kOrdinaryId});
  f.start();
  // Workers post log lines only now and then: serve the window in short turns.
  const auto allWaiting = [&] { return f.network.downloadsStarted() >= kRows; };
  for (int turn = 0; turn < 5000 && !allWaiting(); ++turn) f.window.runUntil(allWaiting, std::chrono::milliseconds(10));
  ASSERT_TRUE(allWaiting());
  f.dialogs.answerMessage(MessageAnswer::No);
  f.run->stopRun();
  EXPECT_FALSE(f.run->isRunning());
  EXPECT_EQ(f.network.downloadsCancelled(), kRows);
  EXPECT_EQ(f.list.rowCount(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(f.controls.state().pauseCaption, kPauseCaption);
}

// Every failed item's line and every 信息不全 line says why, as the web
// layer saw it: one case per reason, each through real loopback transfers.
TEST(MarketRunFailureReasons, EachLineNamesTheTransfersReason) {
  using Edit = std::function<void(StartupConfig&, const test::SampleMarket&)>;
  struct Case {
    const char* name;
    std::vector<std::string> knobs;
    Edit edit;
    std::string backEnd;
    const char* expected;  // the end of the failed item's line, or the partial line's reasons
  };
  const int closedPort = test::UnusedLoopbackPort();
  const auto rest = [](const char* knob) {
    return std::vector<std::string>{knob, "1", "--fault-match", "/router/rest"};
  };
  const std::vector<Case> cases{
      {"refused",
       {},
       [&](StartupConfig& c, const test::SampleMarket&) {
         c.endpoints.openPlatformHost = "127.0.0.1:" + std::to_string(closedPort);
       },
       "12",
       "失败步骤：获取宝贝数据  原因：连接失败"},
      {"stalled", rest("--stall-share"), {}, "12", "失败步骤：获取宝贝数据  原因：超时"},
      {"dropped mid-answer", rest("--drop-share"), {}, "12", "失败步骤：获取宝贝数据  原因：传输中断"},
      {"garbage", rest("--garbage-share"), {}, "12", "失败步骤：读取宝贝标题  原因：应答不是宝贝数据"},
      {"wrong path",
       {},
       [](StartupConfig& c, const test::SampleMarket& m) {
         c.endpoints.directItemServiceBase = m.baseUrl() + "/direct/item?id=";
       },
       "88",
       "失败步骤：读取宝贝标题  原因：HTTP 状态码 404"},
      {"untrusted stock service",
       {},
       [](StartupConfig& c, const test::SampleMarket&) { c.caFile.clear(); },
       "12",
       "信息不全：库存  原因：库存 证书不受信任"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> knobs = c.knobs;
    if (!knobs.empty() && knobs[0] == "--stall-share") knobs.insert(knobs.end(), {"--stall-seconds", "5"});
    MarketRunFixture f(knobs, CollectTimeouts{std::chrono::milliseconds(500), std::chrono::milliseconds(500), {}},
                       c.edit);
    f.useBackEnd(c.backEnd);
    f.list.append({"ordinary row", "", "", kOrdinaryId});
    f.start();
    ASSERT_TRUE(f.runToEnd());
    const std::string log = f.log.text();
    EXPECT_NE(log.find(std::string(c.expected) + "\r\n"), std::string::npos) << GbkToUtf8(log);
  }
  SetCaFile({});
}

// An answer over its cap says so in the failed item's line.
TEST(MarketRunFailureReasons, AnAnswerOverItsCapIsNamed) {
  const ReadLimits before = CurrentReadLimits();
  ReadLimits small = before;
  small.serviceBytes = 64;
  SetReadLimits(small);
  MarketRunFixture f;
  f.useBackEnd("12");
  f.list.append({"ordinary row", "", "", kOrdinaryId});
  f.start();
  const bool ended = f.runToEnd();
  SetReadLimits(before);
  ASSERT_TRUE(ended);
  EXPECT_NE(f.log.text().find("失败步骤：获取宝贝数据  原因：应答超过大小上限\r\n"), std::string::npos)
      << GbkToUtf8(f.log.text());
}

}  // namespace
}  // namespace jhc
