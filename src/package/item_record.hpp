#pragma once
// What the per-item pipeline gathers about one item, ready to become one row
// of the data package. Owned by the worker collecting the item; every text is
// GBK and starts empty.
#include <string>

namespace jhc {

struct ItemRecord {
  std::string itemId;       // column 3 of the item list
  bool isMall = false;      // the item answer names the mall channel ("天猫Tmall")
  std::string title;        // an item without a title gives no row
  std::string cid;          // category id
  std::string detailProps;  // name + ":" + value + ";" per value, in source order
  std::string foodParams;   // the food-safety text (5.X foodparame), commas already full-width
  std::string province;
  std::string city;
  std::string price;         // as text
  std::string quantity;      // as text
  std::string cateProps;     // pid:vid; pairs
  std::string propAlias;     // pid:vid:alias; entries
  std::string inputPids;     // each pid followed by ","
  std::string inputValues;   // each value followed by ","
  std::string skuProps;      // the SKU list
  std::string description;   // HTML with its double quotes already doubled
  std::string subtitle;      // the selling-point line
  std::string wirelessDesc;  // "<wapDesc>...</wapDesc>"
  std::string pictureList;   // the picture column
  // The seller's listing defaults; empty unless the seller asks for them.
  std::string outerId;     // 商家编码
  std::string postageId;   // 邮费模版ID; empty writes 0
  std::string sellerCids;  // 店铺类目

  bool operator==(const ItemRecord&) const = default;
};

}  // namespace jhc
