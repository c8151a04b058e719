#pragma once
// A package of every item of the sample marketplace's catalogue, collected by
// a real run over loopback in the layout given, for tests that read packages
// back.
#include <filesystem>
#include <string>
#include <vector>

#include "package/package_layout.hpp"
#include "support/market_sample_market.hpp"

namespace jhc::test {

// The item ids of the catalogue, sorted.
std::vector<std::string> CatalogueItemIds();

struct CataloguePackage {
  std::filesystem::path csv;         // folder/pack.csv
  std::filesystem::path picFolder;   // folder/pack
  std::vector<std::string> itemIds;  // every id the run was given
  long doneItems = 0;
  long failedItems = 0;
  std::string log;          // GBK, the run's operation log
  std::string packageFile;  // GBK, the package the completion window offers to look at
};

// Runs every catalogue item into folder/pack.csv through the pipeline a
// front end uses (all pictures, the retry-then-remove failure mode).
// Throws std::runtime_error when the run does not end.
CataloguePackage CollectCataloguePackage(const SampleMarket& market, PackageLayout layout,
                                         const std::filesystem::path& folder);

}  // namespace jhc::test
