#include "collect/price_rule.hpp"

#include "text/seller_texts.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace jhc {
namespace {

long long CeilTo(long long fen, long long step, long long offset) {
  // The smallest value >= fen that is offset more than a multiple of step.
  long long base = (fen - offset + step - 1) / step;
  if (fen - offset < 0) base = 0;
  return base * step + offset;
}

// The rule applied to fen, or nothing when the rule lies outside its bounds
// or the result would not fit in integer fen.
std::optional<long long> Apply(const PriceRule& rule, long long fen) {
  // Percent in hundredths of a percent, so "12.5" is exact.
  const std::optional<long long> basisPoints = ParseHundredths(rule.percent);
  const std::optional<long long> fixed = ParseYuan(rule.fixed);
  const std::optional<long long> floor = ParseYuan(rule.floor);
  if (!basisPoints || !fixed || !floor || *basisPoints > kPricePercentMaxHundredths || *fixed > kPriceAmountMaxFen ||
      *floor > kPriceAmountMaxFen || fen < 0)
    return std::nullopt;
  // fen * (1 + percent/100), rounded half up to whole fen, computed on fen
  // split at 10000 so no product grows past the price times eleven.
  const long long factor = 10000 + *basisPoints;
  long long raised = 0;
  if (__builtin_mul_overflow(fen / 10000, factor, &raised) ||
      __builtin_add_overflow(raised, ((fen % 10000) * factor + 5000) / 10000, &raised) ||
      __builtin_add_overflow(raised, *fixed, &raised) || raised > std::numeric_limits<long long>::max() - 200)
    return std::nullopt;
  switch (rule.rounding) {
    case PriceRounding::None:
      break;
    case PriceRounding::WholeYuan:
      raised = CeilTo(raised, 100, 0);
      break;
    case PriceRounding::Point9:
      raised = CeilTo(raised, 100, 90);
      break;
    case PriceRounding::Point99:
      raised = CeilTo(raised, 100, 99);
      break;
  }
  return std::max(raised, *floor);
}

}  // namespace

std::optional<long long> ParseYuan(std::string_view text) { return ParseHundredths(text); }

std::string FormatYuan(long long fen) { return FormatHundredths(fen); }

std::string ApplyPriceRule(const PriceRule& rule, std::string_view price) {
  if (!rule.enabled) return std::string(price);
  if (const auto fen = ParseYuan(price)) {
    if (const auto raised = Apply(rule, *fen)) return FormatYuan(*raised);
    return std::string(price);
  }
  const std::size_t dash = price.find('-');
  if (dash != std::string_view::npos) {
    const auto low = ParseYuan(price.substr(0, dash));
    const auto high = ParseYuan(price.substr(dash + 1));
    const auto lowRaised = low ? Apply(rule, *low) : std::nullopt;
    const auto highRaised = high ? Apply(rule, *high) : std::nullopt;
    if (lowRaised && highRaised) return FormatYuan(*lowRaised) + "-" + FormatYuan(*highRaised);
  }
  return std::string(price);
}

std::string ApplyPriceRuleToSkus(const PriceRule& rule, std::string_view skuProps) {
  if (!rule.enabled) return std::string(skuProps);
  // Each ";"-separated piece that reads "price:stock::..." starts a SKU;
  // property pairs never hold "::".
  std::string out;
  out.reserve(skuProps.size() + 16);
  std::size_t start = 0;
  while (start <= skuProps.size()) {
    std::size_t end = skuProps.find(';', start);
    if (end == std::string_view::npos) end = skuProps.size();
    const std::string_view piece = skuProps.substr(start, end - start);
    const std::size_t colon = piece.find(':');
    const std::size_t pathMark = piece.find("::");
    if (colon != std::string_view::npos && pathMark != std::string_view::npos && colon < pathMark) {
      out += ApplyPriceRule(rule, piece.substr(0, colon));
      out += piece.substr(colon);
    } else {
      out += piece;
    }
    if (end == skuProps.size()) break;
    out += ';';
    start = end + 1;
  }
  return out;
}

}  // namespace jhc
