#pragma once
// The per-item pipeline: item answer, basic information, category properties
// and SKUs, description, pictures, and the item's package row.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collect/category_props_cache.hpp"
#include "settings/startup_config.hpp"
#include "collect/collect_environment.hpp"
#include "collect/seller_rules.hpp"
#include "package/item_record.hpp"
#include "settings/collection_settings.hpp"
#include "settings/credential_list.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

// A gathered row and where its description cell lies in it, so that the
// end-of-run cleaning can work on each row's description alone.
struct GatheredRow {
  std::string text;  // gathered form ("|*|" for CSV quotes), ends in "\r\n"
  std::size_t descriptionOffset = std::string::npos;
  std::size_t descriptionLength = 0;
};

// What stays the same for every item of a run.
struct CollectItemSetup {
  EndpointSettings endpoints;
  std::string picFolder;  // GBK: OutputFolder + PackageName
  const CategoryPropsCache* categoryCache = nullptr;
  // The applied values, read when each step needs them.
  std::function<AppliedSettings()> applied;
  // The live controls, read at the moment of use (through the window thread).
  std::function<LiveOptions()> live;
  // The seller's options, read at the start of each run (window thread);
  // empty: none. The title rules file is looked for in dataFolder.
  std::function<SellerOptionValues()> sellerOptions;
  std::filesystem::path dataFolder;
  // What the run applies, prepared from sellerOptions when it starts.
  SellerRules seller;
};

// The setup a front end gives the pipeline: applied values read from the
// settings, live options read through the window thread at the moment of use.
// The picture folder is set by the run when it starts.
CollectItemSetup MakeCollectItemSetup(const EndpointSettings& endpoints, const CollectionSettings& settings,
                                      WindowThread& window, const CategoryPropsCache& cache);

struct ItemJob {
  ItemPosition position;
  std::string itemId;
  const ServiceCredential* credential = nullptr;
};

// Fills the record step by step; the record keeps what was gathered also
// when the item gives no row.
void CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                       ItemRecord& record);

// The whole pipeline: the row, or nothing when the item has no title or the
// run was stopped while it was being collected.
std::optional<GatheredRow> CollectItem(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env);

// Lays a record out as a gathered row and finds its description cell.
std::optional<GatheredRow> GatherRow(const ItemRecord& record, int packageVersion, std::string_view mallItemHost);

}  // namespace jhc
