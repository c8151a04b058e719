/*
 * Runs a full collection of the sample market's catalogue and returns the resulting paths, counts,
 * log and item ids. CollectCataloguePackage loads the market's start-up file, fills settings and
 * output, adds one list row per id, then pumps a queued window thread until the batch run ends. A
 * failed load or a run over time throws instead of returning a package.
 */
#include "support/collect_catalogue_package.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "collect/batch_run.hpp"
#include "collect/net_collect_network.hpp"
#include "core/queue_window_thread.hpp"
#include "net/net_config.hpp"
#include "settings/startup_config.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc::test {

std::vector<std::string> CatalogueItemIds() {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(JHC_SOURCE_DIR) /
                                                               "tools/sample-market/catalogue/items")) {
    const std::string bytes = ReadFileBytes(entry.path());
    // The marker is five characters long, so the id starts at at + 5 and ends before the next
    // newline: "\nid: 42\n" gives 42. Its leading newline means the id line cannot be the file's
    // first; a file without the marker adds nothing.
    const std::size_t at = bytes.find("\nid: ");
    if (at != std::string::npos) ids.push_back(bytes.substr(at + 5, bytes.find('\n', at + 5) - at - 5));
  }
  // Directory order is unspecified, so sorting keeps the list rows in a stable order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

CataloguePackage CollectCataloguePackage(const SampleMarket& market, PackageLayout layout,
                                         const std::filesystem::path& folder) {
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  if (!load.ok()) throw std::runtime_error(load.error.message);
  const StartupConfig config = std::move(*load.config);
  SetCaFile(config.caFile.string());
  std::filesystem::create_directories(folder);

  CollectTimeouts timeouts;
  timeouts.download = timeouts.page = timeouts.httpObject = std::chrono::seconds(3);
  NetCollectNetwork network(timeouts);
  QueueWindowThread window;
  ItemList list;
  OperationLog log{window};
  ScriptedDialogs dialogs;
  CollectionSettings settings;
  settings.setPictureMode(PictureMode::All);
  settings.setPictureFailureMode(PictureFailureMode::RetryThenRemove);
  settings.setCheckedLayout(layout);
  settings.setPackageVersion(layout);
  OutputLocation output;
  output.setPathBoxText(PathToGbk(folder / "pack.csv"));
  output.setOutputFolder(PathToGbk(folder) + "/");
  output.setPackageName("pack");
  RunControls controls;
  CompletionWindow completion;
  CategoryPropsCache cache{folder / "options"};
  const MarketCredential pair = market.credentialFor("12");
  // The same pair fills both places of the list.
  const CredentialList credentials(
      {{pair.appKey, SecretText(pair.appSecret)}, {pair.appKey, SecretText(pair.appSecret)}});
  PipelineItemCollector collector(network, log, MakeCollectItemSetup(config.endpoints, settings, window, cache));

  CataloguePackage package;
  package.csv = folder / "pack.csv";
  package.picFolder = folder / "pack";
  package.itemIds = CatalogueItemIds();
  for (const std::string& id : package.itemIds) list.append({"row " + id, "", "", id});
  // The run works on the locals above, so it is declared after them and destroyed before them.
  BatchRun run(BatchRunParts{window, list, log, dialogs, settings, output, controls, completion, credentials, collector,
                             [&folder] { return PathToGbk(folder); }});
  run.generatePackage();
  if (!window.runUntil([&] { return !run.isRunning(); }, std::chrono::seconds(120)))
    throw std::runtime_error("the catalogue run did not end");
  // Handles what is still queued before the summary and log are read.
  window.processPendingEvents();
  package.doneItems = completion.summary().doneItems;
  package.failedItems = completion.summary().failedItems;
  package.log = log.text();
  package.packageFile = completion.summary().packageFile;
  return package;
}

}  // namespace jhc::test
