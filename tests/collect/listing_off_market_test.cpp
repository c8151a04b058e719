// The listing defaults, all off, leave the package of a run as it was before
// they existed: a fixed run of the sample marketplace in each layout, read
// cell by cell by Python's csv module, against the cells that run gave then
// (tests/collect/golden/). The run's own folder, the marketplace's ports and
// the names of description pictures (digests of addresses that hold the
// ports) are written as placeholders on both sides.
//
// JHC_REMAKE_GOLDEN=1 writes the golden files from this build instead, for a
// deliberate change of the catalogue or the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "collect/batch_run.hpp"
#include "collect/net_collect_network.hpp"
#include "core/queue_window_thread.hpp"
#include "net/net_config.hpp"
#include "package/package_row.hpp"
#include "settings/seller_options.hpp"
#include "settings/startup_config.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/market_sample_market.hpp"
#include "support/package_csv.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Normalised(std::string cell, const std::string& folder) {
  for (std::size_t at = 0; (at = cell.find(folder, at)) != std::string::npos;) cell.replace(at, folder.size(), "<DIR>");
  // Digits, dots and colons are never the trail byte of a GBK character.
  static const std::regex host(R"(127\.[0-9]+\.[0-9]+\.[0-9]+:[0-9]+)");
  static const std::regex descriptionPicture(R"(/[0-9a-f]{16}\.)");
  cell = std::regex_replace(cell, host, "<HOST>");
  return std::regex_replace(cell, descriptionPicture, "/<PICTURE>.");
}

// The header lines as they are, then the item rows in a fixed order (the
// workers finish in any order).
Rows Ordered(Rows rows, std::size_t headerLines) {
  std::sort(rows.begin() + static_cast<long>(std::min(headerLines, rows.size())), rows.end());
  return rows;
}

// The mall and the ordinary item collected in the layout with every seller
// option off and a clock that stands still, as normalised cells.
Rows FixedRun(PackageLayout layout) {
  test::SampleMarket market;
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  if (!load.ok()) throw std::runtime_error(load.error.message);
  const StartupConfig config = std::move(*load.config);
  SetCaFile(config.caFile.string());
  test::TempDir dir;
  CategoryPropsCache cache{dir.path() / "options"};
  NetCollectNetwork network{CollectTimeouts{}};
  QueueWindowThread window;
  ItemList list;
  OperationLog log{window};
  ScriptedDialogs dialogs;
  CollectionSettings settings;
  OutputLocation output;
  RunControls controls;
  CompletionWindow completion;
  FixedClock clock{LocalDateTime{2026, 12, 31, 9, 30, 0, 0}};

  settings.setPictureMode(PictureMode::All);
  settings.setPictureFailureMode(PictureFailureMode::RetryThenRemove);
  settings.setCheckedLayout(layout);
  settings.setPackageVersion(layout);
  std::filesystem::create_directories(dir.path() / "out");
  const std::string csvPath = PathToGbk(dir.path() / "out" / "pack.csv");
  output.setPathBoxText(csvPath);
  output.setOutputFolder(PathToGbk(dir.path() / "out") + "/");
  output.setPackageName("pack");
  const test::MarketCredential pair = market.credentialFor("12");
  CredentialList credentials({{pair.appKey, SecretText(pair.appSecret)}, {pair.appKey, SecretText(pair.appSecret)}});
  CollectItemSetup setup = MakeCollectItemSetup(config.endpoints, settings, window, cache);
  setup.sellerOptions = [] { return SellerOptionValues{}; };
  setup.dataFolder = dir.path() / "options";
  PipelineItemCollector collector(network, log, std::move(setup), clock);
  BatchRun run(BatchRunParts{window, list, log, dialogs, settings, output, controls, completion, credentials, collector,
                             [&dir] { return PathToGbk(dir.path()); }});
  list.append({"mall row", "", "", "530000000201"});
  list.append({"ordinary row", "", "", "520000000101"});
  if (run.generatePackage() != GenerateResult::Started) throw std::runtime_error("the run did not start");
  if (!window.runUntil([&] { return !run.isRunning(); }, std::chrono::seconds(50)))
    throw std::runtime_error("the run did not end");
  window.processPendingEvents();

  const test::ParsedCsv csv = test::ReadPackageWithPython(
      GbkToPath(csvPath), layout == PackageLayout::Current ? test::PackageForm::Utf16Tab : test::PackageForm::GbkComma);
  if (!csv.ok) throw std::runtime_error(csv.error);
  Rows rows = csv.rows;
  for (auto& row : rows)
    for (auto& cell : row) cell = Normalised(cell, PathToGbk(dir.path()));
  return Ordered(std::move(rows), layout == PackageLayout::V4X ? 1 : 3);
}

// Golden files: one "ROW n" line per row, then one "C cell" line per cell,
// backslash, CR and LF escaped (as tests/package/read_package.py prints).
std::string Escaped(const std::string& cell) {
  std::string out;
  for (char c : cell) out += c == '\\' ? "\\\\" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return out;
}

std::string GoldenText(const Rows& rows) {
  std::string out;
  for (const auto& row : rows) {
    out += "ROW " + std::to_string(row.size()) + "\n";
    for (const auto& cell : row) out += "C " + Escaped(cell) + "\n";
  }
  return out;
}

struct LayoutCase {
  const char* name;
  PackageLayout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ListingOff : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ListingOff, PackageCellsAreThoseOfBefore) {
  const LayoutCase& c = GetParam();
  const std::filesystem::path golden =
      std::filesystem::path(JHC_SOURCE_DIR) / "tests" / "collect" / "golden" / (std::string(c.name) + ".txt");
  const Rows rows = FixedRun(c.layout);
  const std::string text = GoldenText(rows);
  if (std::getenv("JHC_REMAKE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(golden.parent_path());
    test::WriteFileBytes(golden, text);
    GTEST_SKIP() << "wrote " << golden;
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(golden)) << golden;
  ASSERT_EQ(rows.size(), (c.layout == PackageLayout::V4X ? 1u : 3u) + 2u);
  // One comparison for the whole package; a difference shows as lines.
  EXPECT_EQ(text, test::ReadFileBytes(golden));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListingOff,
                         ::testing::Values(LayoutCase{"listing_off_4x", PackageLayout::V4X},
                                           LayoutCase{"listing_off_5x", PackageLayout::V5X},
                                           LayoutCase{"listing_off_new", PackageLayout::Current}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jhc
