#pragma once
// The seller's own price rule: every price of an item (the item price and
// each SKU price) raised by a percentage and/or a fixed amount, rounded, and
// held at a floor. Money is computed in fen (hundredths of a yuan) so no
// binary fraction ever reaches a price.
#include <optional>
#include <string>
#include <string_view>

#include "settings/seller_options.hpp"

namespace jhc {

// A decimal yuan text ("12", "12.5", "12.50") as fen, or nothing when the
// text is not a plain non-negative amount with at most two decimals.
std::optional<long long> ParseYuan(std::string_view text);

// Fen as the package writes money: "12.50".
std::string FormatYuan(long long fen);

// One price text with the rule applied. A text that is no amount, or a range
// "a-b" whose parts are amounts, is handled part by part; anything else comes
// back unchanged, as does every price under a rule outside its bounds (see
// CheckSellerOptions, which refuses such a rule before a run).
std::string ApplyPriceRule(const PriceRule& rule, std::string_view price);

// The SKU list ("price:stock::path;" per SKU, one more ";" at the end) with
// each SKU's price changed by the rule and every other byte kept.
std::string ApplyPriceRuleToSkus(const PriceRule& rule, std::string_view skuProps);

}  // namespace jhc
