// The same items collected against the sample marketplace with the item's
// answer-dependent requests, or its pictures, sent together and one after
// another: the marketplace sees the same requests, the log and the rows and
// picture files are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "collect/batch_run.hpp"
#include "collect/net_collect_network.hpp"
#include "core/queue_window_thread.hpp"
#include "net/net_config.hpp"
#include "settings/startup_config.hpp"
#include "support/market_sample_market.hpp"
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

}  // namespace
}  // namespace jhc
