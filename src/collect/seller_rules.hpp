#pragma once
// The seller's options as a run applies them: the price rule, the title
// rules read once at the start of the run, the Windows folder the package's
// picture references point into, and the listing defaults of every row.
#include <cstddef>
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
  bool cutLongTitles = false;        // cut titles over kTitleLimitBytes after the rules

  bool any() const {
    return price.enabled || titles || cutLongTitles || !portableFolder.empty() || listing != ListingDefaults{};
  }
};

// Reads what a run needs. A title rules file that cannot be read is told
// through `log` (one line, naming the file) and no title rule is applied.
SellerRules PrepareSellerRules(const SellerOptionValues& options, const std::filesystem::path& dataFolder,
                               const std::function<void(std::string_view)>& log);

// What the title rules and the limit did to a title.
struct TitleOutcome {
  std::size_t bytes = 0;   // after the rules, by GbkTitleBytes
  bool overLimit = false;  // more than kTitleLimitBytes
  bool cut = false;        // and cut to fit (cutLongTitles)
};

// Prices (item and SKUs), the title and the listing defaults, once, before
// the row is laid out.
TitleOutcome ApplySellerRules(const SellerRules& rules, ItemRecord& record);

}  // namespace jhc
