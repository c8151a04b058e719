#pragma once
// The seller's own price rule: every price of an item (the item price and
// each SKU price) raised by a percentage and/or a fixed amount, rounded, and
// held at a floor. Money is computed in fen (hundredths of a yuan) so no
// binary fraction ever reaches a price.
#include <optional>
#include <string>
#include <string_view>

namespace jhc {

enum class PriceRounding {
  None,       // two decimals, half a fen and up rounds up
  WholeYuan,  // up to the next whole yuan
  Point9,     // up to the next price ending in .90
  Point99,    // up to the next price ending in .99
};

struct PriceRule {
  bool enabled = false;
  std::string percent = "0";  // decimal text, e.g. "15" or "12.5"
  std::string fixed = "0";    // yuan added after the percentage, e.g. "3.5"
  PriceRounding rounding = PriceRounding::None;
  std::string floor = "0";  // no price ends below this (yuan)

  bool operator==(const PriceRule&) const = default;
};

// A decimal yuan text ("12", "12.5", "12.50") as fen, or nothing when the
// text is not a plain non-negative amount with at most two decimals.
std::optional<long long> ParseYuan(std::string_view text);

// Fen as the package writes money: "12.50".
std::string FormatYuan(long long fen);

// Nothing when the rule's own texts are not amounts; the message names the
// field, for the settings page and the command line.
std::optional<std::string> CheckPriceRule(const PriceRule& rule);

// One price text with the rule applied. A text that is no amount, or a range
// "a-b" whose parts are amounts, is handled part by part; anything else comes
// back unchanged.
std::string ApplyPriceRule(const PriceRule& rule, std::string_view price);

// The SKU list ("price:stock::path;" per SKU, one more ";" at the end) with
// each SKU's price changed by the rule and every other byte kept.
std::string ApplyPriceRuleToSkus(const PriceRule& rule, std::string_view skuProps);

}  // namespace jhc
