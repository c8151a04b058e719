#pragma once
// The seller's options as a run applies them: the price rule, the title
// rules read once at the start of the run, the Windows folder the package's
// picture references point into, and the listing defaults of every row.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collect/title_rules.hpp"
#include "package/item_record.hpp"
#include "settings/seller_options.hpp"

namespace jhc {

struct SellerRules {
  PriceRule price;
  std::optional<TitleRules> titles;  // only when asked for and readable
  std::string portableFolder;        // normalised ("D:/x"), empty: local paths
  ListingDefaults listing;           // normalised

  bool any() const { return price.enabled || titles || !portableFolder.empty() || listing != ListingDefaults{}; }
};

// Reads what a run needs. A title rules file that cannot be read is told
// through `log` (one line, naming the file) and no title rule is applied.
SellerRules PrepareSellerRules(const SellerOptionValues& options, const std::filesystem::path& dataFolder,
                               const std::function<void(std::string_view)>& log);

// Prices (item and SKUs), the title and the listing defaults, once, before
// the row is laid out.
void ApplySellerRules(const SellerRules& rules, ItemRecord& record);

}  // namespace jhc
