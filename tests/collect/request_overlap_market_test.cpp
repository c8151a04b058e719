// The same items collected against the sample marketplace with the item's
// answer-dependent requests, or its pictures, sent together and one after
// another, and on kept-alive connections or a new connection per request,
// also when the server closes kept-alive connections: the marketplace sees
// the same requests, the log and the rows and picture files are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "collect/batch_run.hpp"
#include "collect/net_collect_network.hpp"
#include "core/queue_window_thread.hpp"
#include "net/net_config.hpp"
#include "settings/startup_config.hpp"
#include "support/market_sample_market.hpp"
#include "support/net_closing_relay.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/codepage.hpp"
#include "text/fs_path.hpp"
#include "text/replace_many.hpp"

namespace jhc {
namespace {

// Mall and ordinary items, food, custom values, a category the tool does not
// know, several mobile description pages.
const char* const kItems[] = {"530000000201", "520000000101", "520000000108", "520000000111",
                              "530000000206", "540000000301", "520000000110"};

struct ItemSeen {
  std::vector<std::string> requests;  // request texts in the order the marketplace got them
  std::string log;
  std::string row;
};

std::string RequestText(const test::MarketRequest& r) {
  return r.scheme + " " + r.listener + " " + r.method + " " + r.target + "\nHost: " + r.host + "\n" + r.headers +
         "\n\n" + r.body;
}

std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      out[std::filesystem::relative(entry.path(), folder).generic_string()] = test::ReadFileBytes(entry.path());
  return out;
}

class OverlapRun {
 public:
  OverlapRun(test::SampleMarket& market, const StartupConfig& config, RequestOverlap overlap,
             RequestOverlap pictures = RequestOverlap::Overlapped)
      : m_market(market), m_log(m_window, m_clock) {
    m_settings.setPictureMode(PictureMode::All);
    m_settings.setPictureFailureMode(PictureFailureMode::RetryThenRemove);
    m_settings.setPackageVersion(PackageLayout::V5X);
    CollectItemSetup setup = MakeCollectItemSetup(config.endpoints, m_settings, m_window, m_cache);
    setup.requestOverlap = overlap;
    setup.pictureOverlap = pictures;
    m_collector = std::make_unique<PipelineItemCollector>(m_network, m_log, std::move(setup), m_clock);
    std::filesystem::create_directories(picFolder());
    m_collector->beginRun(PathToGbk(picFolder()));
    const test::MarketCredential pair = market.credentials().front();
    m_credential = ServiceCredential{pair.appKey, SecretText(pair.appSecret)};
  }

  // One item after another, as one worker takes them.
  std::vector<ItemSeen> collect() {
    std::vector<ItemSeen> out;
    long n = 0;
    for (const char* id : kItems) {
      const std::size_t before = m_market.requests().size();
      const std::size_t logBefore = m_log.text().size();
      const ItemJob job{{1, ++n, static_cast<long>(std::size(kItems))}, id, &m_credential};
      const CollectedItem item = m_collector->collect(job, [] { return true; });
      m_window.processPendingEvents();
      ItemSeen seen;
      const std::vector<test::MarketRequest> all = m_market.requests();
      for (std::size_t i = before; i < all.size(); ++i) seen.requests.push_back(RequestText(all[i]));
      seen.log = m_log.text().substr(logBefore);
      // Each run has a picture folder of its own.
      seen.row = item.row ? ReplaceMany(item.row->text, {{PathToGbk(picFolder()), "<pictures>"}})
                          : "no row: " + std::string(FailedStepText(item.failedStep.value()));
      out.push_back(std::move(seen));
    }
    return out;
  }
  std::filesystem::path picFolder() const { return m_dir.path() / "pack"; }

 private:
  test::SampleMarket& m_market;
  test::TempDir m_dir;
  // A fixed clock gives both runs the same service signatures and picture names.
  FixedClock m_clock{{2026, 3, 4, 10, 20, 30, 0}};
  QueueWindowThread m_window;
  OperationLog m_log;
  CollectionSettings m_settings;
  CategoryPropsCache m_cache{m_dir.path() / "options"};
  NetCollectNetwork m_network;
  ServiceCredential m_credential;
  std::unique_ptr<PipelineItemCollector> m_collector;
};

// One item after another, the same requests (the item data first), lines,
// rows and picture files.
void ExpectSameItems(const OverlapRun& sequentialRun, const std::vector<ItemSeen>& sequential,
                     const OverlapRun& overlappedRun, const std::vector<ItemSeen>& overlapped) {
  ASSERT_EQ(overlapped.size(), sequential.size());
  int rows = 0;
  for (std::size_t i = 0; i < sequential.size(); ++i) {
    SCOPED_TRACE(kItems[i]);
    const ItemSeen& seq = sequential[i];
    const ItemSeen& ovl = overlapped[i];
    ASSERT_GT(seq.requests.size(), 5u);
    // The item-data request comes first either way; the rest is the same set.
    EXPECT_EQ(ovl.requests.front(), seq.requests.front());
    std::vector<std::string> a = seq.requests, b = ovl.requests;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a);
    EXPECT_EQ(ovl.log, seq.log);
    EXPECT_EQ(ovl.row, seq.row);
    rows += seq.row.rfind("no row", 0) == 0 ? 0 : 1;
  }
  EXPECT_GE(rows, 6);
  const auto files = FilesUnder(sequentialRun.picFolder());
  EXPECT_FALSE(files.empty());
  EXPECT_EQ(FilesUnder(overlappedRun.picFolder()), files);
}

TEST(RequestOverlapMarket, SameRequestsLogRowsAndFilesAsOneAfterAnother) {
  test::SampleMarket market;
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  ASSERT_TRUE(load.ok()) << load.error.message;
  SetCaFile(load.config->caFile.string());

  OverlapRun sequentialRun(market, *load.config, RequestOverlap::Sequential);
  const std::vector<ItemSeen> sequential = sequentialRun.collect();
  OverlapRun overlappedRun(market, *load.config, RequestOverlap::Overlapped);
  const std::vector<ItemSeen> overlapped = overlappedRun.collect();

  ExpectSameItems(sequentialRun, sequential, overlappedRun, overlapped);
}

TEST(RequestOverlapMarket, PicturesSentTogetherGiveTheRequestsLogRowsAndFilesOfOneByOne) {
  test::SampleMarket market;
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  ASSERT_TRUE(load.ok()) << load.error.message;
  SetCaFile(load.config->caFile.string());

  OverlapRun oneByOneRun(market, *load.config, RequestOverlap::Overlapped, RequestOverlap::Sequential);
  const std::vector<ItemSeen> oneByOne = oneByOneRun.collect();
  OverlapRun togetherRun(market, *load.config, RequestOverlap::Overlapped, RequestOverlap::Overlapped);
  const std::vector<ItemSeen> together = togetherRun.collect();
  ExpectSameItems(oneByOneRun, oneByOne, togetherRun, together);
}

// The endpoint value with the listener at `from` put behind `to`.
std::string Rerouted(const std::string& value, const std::string& from, const std::string& to) {
  if (value == from) return to;
  const std::string prefix = "http://" + from + "/";
  if (value.starts_with(prefix)) return "http://" + to + "/" + value.substr(prefix.size());
  return value;
}

TEST(RequestOverlapMarket, SameWithConnectionsKeptNewOrClosedByTheServer) {
  test::SampleMarket market;
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  ASSERT_TRUE(load.ok()) << load.error.message;
  SetCaFile(load.config->caFile.string());
  // The marketplace's and the mall's plain listeners behind relays that can
  // close kept-alive connections as servers do.
  const auto split = [](const std::string& hostPort) {
    const std::size_t colon = hostPort.rfind(':');
    return std::pair{hostPort.substr(0, colon), std::stoi(hostPort.substr(colon + 1))};
  };
  test::ClosingRelay marketRelay(split(market.marketHost()).first, split(market.marketHost()).second,
                                 test::RelayClosing::Never, "127.0.0.1");
  test::ClosingRelay mallRelay(split(market.mallHost()).first, split(market.mallHost()).second,
                               test::RelayClosing::Never, "127.0.0.1");
  StartupConfig config = *load.config;
  for (auto& [name, value] : config.endpoints.byName)
    value =
        Rerouted(Rerouted(value, market.marketHost(), marketRelay.hostPort()), market.mallHost(), mallRelay.hostPort());
  for (std::string* field :
       {&config.endpoints.marketplaceItemHost, &config.endpoints.mallItemHost, &config.endpoints.mobileDetailHost,
        &config.endpoints.descCdnHost, &config.endpoints.categoryPropsHost, &config.endpoints.openPlatformHost,
        &config.endpoints.proxyItemHost, &config.endpoints.directItemServiceBase, &config.endpoints.vendorServiceBase})
    *field = Rerouted(Rerouted(*field, market.marketHost(), marketRelay.hostPort()), market.mallHost(),
                      mallRelay.hostPort());

  SetConnectionReuse(ConnectionReuse::NewPerRequest);
  OverlapRun newRun(market, config, RequestOverlap::Overlapped);
  const std::vector<ItemSeen> fresh = newRun.collect();
  const std::size_t newConnections = marketRelay.connections();
  struct Case {
    test::RelayClosing closing;
    const char* name;
  };
  for (const Case& c : {Case{test::RelayClosing::Never, "kept"}, Case{test::RelayClosing::AfterEachAnswer, "closed"},
                        Case{test::RelayClosing::BeforeAnsweringSecond, "closed before answering"}}) {
    SCOPED_TRACE(c.name);
    SetConnectionReuse(ConnectionReuse::Kept);
    marketRelay.setClosing(c.closing);
    mallRelay.setClosing(c.closing);
    const std::size_t connectionsBefore = marketRelay.connections();
    const std::size_t unansweredBefore = marketRelay.unanswered();
    OverlapRun keptRun(market, config, RequestOverlap::Overlapped);
    const std::vector<ItemSeen> kept = keptRun.collect();
    ExpectSameItems(newRun, fresh, keptRun, kept);
    const std::size_t connections = marketRelay.connections() - connectionsBefore;
    if (c.closing == test::RelayClosing::Never) {
      EXPECT_LT(connections * 3, newConnections);
    }
    if (c.closing == test::RelayClosing::BeforeAnsweringSecond) {
      EXPECT_GT(marketRelay.unanswered(), unansweredBefore);
    }
  }
  SetConnectionReuse(ConnectionReuse::Kept);
}

}  // namespace
}  // namespace jhc
