#include "collect/price_rule.hpp"

#include "text/seller_texts.hpp"

#include <algorithm>

namespace jhc {
namespace {

long long CeilTo(long long fen, long long step, long long offset) {
  // The smallest value >= fen that is offset more than a multiple of step.
  long long base = (fen - offset + step - 1) / step;
  if (fen - offset < 0) base = 0;
  return base * step + offset;
}

long long Apply(const PriceRule& rule, long long fen) {
  // Percent in hundredths of a percent, so "12.5" is exact.
  const long long basisPoints = ParseHundredths(rule.percent).value_or(0);
  const long long fixed = ParseYuan(rule.fixed).value_or(0);
  const long long floor = ParseYuan(rule.floor).value_or(0);
  // fen * (1 + percent/100), rounded half up to whole fen.
  long long raised = (fen * (10000 + basisPoints) + 5000) / 10000 + fixed;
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
  return std::max(raised, floor);
}

}  // namespace

std::optional<long long> ParseYuan(std::string_view text) { return ParseHundredths(text); }

std::string FormatYuan(long long fen) { return FormatHundredths(fen); }

std::string ApplyPriceRule(const PriceRule& rule, std::string_view price) {
  if (!rule.enabled) return std::string(price);
  if (const auto fen = ParseYuan(price)) return FormatYuan(Apply(rule, *fen));
  const std::size_t dash = price.find('-');
  if (dash != std::string_view::npos) {
    const auto low = ParseYuan(price.substr(0, dash));
    const auto high = ParseYuan(price.substr(dash + 1));
    if (low && high) return FormatYuan(Apply(rule, *low)) + "-" + FormatYuan(Apply(rule, *high));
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
