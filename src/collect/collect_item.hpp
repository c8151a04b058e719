#pragma once
// The per-item pipeline: item answer, basic information, category properties
// and SKUs, description, pictures, and the item's package row.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "collect/category_props_cache.hpp"
#include "collect/collect_environment.hpp"
#include "collect/item_prefetch.hpp"
#include "collect/missing_parts.hpp"
#include "collect/seller_rules.hpp"
#include "package/item_record.hpp"
#include "package/package_row.hpp"
#include "settings/collection_settings.hpp"
#include "settings/credential_list.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

// A gathered row ("|*|" for CSV quotes, ending in "\r\n") that knows where
// its description cell lies, so that the end-of-run cleaning works on each
// row's description alone.
using GatheredRow = PackageRow;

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
  // Overlapped: the requests that depend only on the item answer go out
  // together once it is in; the steps still use them in their order.
  RequestOverlap requestOverlap = RequestOverlap::Overlapped;
  // Overlapped: an item's pictures go out a few at a time ahead of the steps
  // (PictureQueue); the steps still take them one by one in their order.
  RequestOverlap pictureOverlap = RequestOverlap::Overlapped;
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

// What the item-data service gave: whether anything came, and why it is no
// item answer (GBK, the transfer's reason or "应答不是宝贝数据"), which
// matters when the record has no title.
struct ItemDataAnswered {
  bool answered = false;
  std::string reason;
  explicit operator bool() const { return answered; }
};

// Fills the record step by step; the record keeps what was gathered also
// when the item gives no row. True when the item-data service gave anything.
ItemDataAnswered CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                                   ItemRecord& record);
// The same; localPictures tells whether description pictures were stored
// with the texts pointing at this computer's files.
ItemDataAnswered CollectItemRecord(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env,
                                   ItemRecord& record, bool& localPictures);

// The step at which an item gave no row.
enum class FailedStep {
  ItemData,    // the item-data service gave nothing
  Title,       // the item answer holds no title
  Stopped,     // abandoned by a stop while it was being collected
  NotStarted,  // never taken: the run stopped before it
};
// The step's name for the log (GBK).
std::string_view FailedStepText(FailedStep step);

// What collecting one item gave: its row, or the step that failed.
struct CollectedItem {
  std::optional<GatheredRow> row;
  std::optional<FailedStep> failedStep;  // set exactly when there is no row
  std::string failureReason;             // with a failed step: why, as the transfer tells it (GBK)
  // With a row: what it lacks because a request failed.
  MissingParts missing{};
  // With a row: its title is over the marketplace's limit (before any cut).
  bool longTitle = false;
  // With a row: its descriptions point at pictures on this computer.
  bool localPictures = false;

  static CollectedItem Collected(GatheredRow row, MissingParts missing = {}) {
    return {std::move(row), std::nullopt, {}, std::move(missing), false, false};
  }
  static CollectedItem Failed(FailedStep step, std::string reason = {}) {
    return {std::nullopt, step, std::move(reason), {}, false, false};
  }
};

// The whole pipeline: the row, or why there is none (no item data, no title,
// or the run was stopped while the item was being collected). A row that
// lacks parts because their requests failed is logged with them.
CollectedItem CollectItem(const ItemJob& job, const CollectItemSetup& setup, CollectEnvironment& env);

}  // namespace jhc
