#pragma once
// Category properties and the SKU table: the mobile detail's name:value list
// turned into the category's pid:vid pairs, the seller's own values kept as
// aliases or custom inputs, and the SKU list in the import tool's syntax.
#include <string>
#include <string_view>
#include <vector>

namespace jhc {

// The value id the import tool takes for a free-text value.
inline constexpr std::string_view kCustomValueId = "573570674";

struct PropertyMapping {
  std::string cateProps;
  std::string propAlias;
  std::string inputPids;    // newest first, each followed by ","
  std::string inputValues;  // newest first, each followed by ","
  // NAME:VALUE of every pair whose property the category does not know: it
  // has no pair in any cell.
  std::vector<std::string> unknown = {};
};

// Maps detailProps through the category definitions (GBK text of the
// category-properties answer) and, for values the category does not know,
// through the options shown on the item page. Pairs without ":" or with an
// empty value are left as they stand; a value the page does not show of a
// property the category does not know is left out (PropertyMapping::unknown).
PropertyMapping MapDetailProps(std::string_view detailProps, std::string_view categoryDefinitions,
                               std::string_view itemAnswer, bool isMall);

// The address of the category-properties tool for a category.
std::string CategoryPropsAddress(std::string_view categoryPropsHost, std::string_view cid);

// Mall items carry their SKUs in the item answer; the result is in reverse
// source order, "-1:-1;" removed, closed by one more ";".
std::string MallSkuList(std::string_view itemAnswer);

struct OrdinarySku {
  std::string path;  // pid:vid pairs joined by ";"
  std::string price;
};
std::vector<OrdinarySku> OrdinarySkus(std::string_view itemAnswer);

// The stock service of an ordinary item: its address (empty when the answer
// names none) and the header lines sent with it.
std::string StockServiceAddress(std::string_view itemAnswer);
std::string StockRequestHeaders(std::string_view marketplaceItemHost, std::string_view itemId,
                                std::string_view skuStockHost);

// SKUs and stock values paired by position, reverse order, closing ";".
std::string OrdinarySkuList(const std::vector<OrdinarySku>& skus, std::string_view stockAnswer);

}  // namespace jhc
