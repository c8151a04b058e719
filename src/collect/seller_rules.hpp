#pragma once
// The seller's options as a run applies them: the price rule, the title
// rules read once at the start of the run, and the Windows folder the
// package's picture references point into.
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

  bool any() const { return price.enabled || titles || !portableFolder.empty(); }
};

// Reads what a run needs. A title rules file that cannot be read is told
// through `log` (one line, naming the file) and no title rule is applied.
SellerRules PrepareSellerRules(const SellerOptionValues& options, const std::filesystem::path& dataFolder,
                               const std::function<void(std::string_view)>& log);

// Prices (item and SKUs) and the title, once, before the row is laid out.
void ApplySellerRules(const SellerRules& rules, ItemRecord& record);

}  // namespace jhc
