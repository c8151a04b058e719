#pragma once
// The catalogue the sample marketplace serves, read from the readable fixture
// files under catalogue/ (UTF-8): one file per item, one per category's
// property definitions, and shops.txt.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace market {

struct SaleOption {
  std::string propName;   // the property the option belongs to, e.g. 颜色分类
  std::string dataValue;  // pid:vid
  std::string shownName;  // the name the page shows
  std::string swatch;     // swatch picture address without thumbnail suffix, may be empty
};

struct Sku {
  std::string path;  // pid:vid pairs joined by ";"
  std::string price;
  std::string stock;
};

enum class Recognition { ItemIdDoubleQuote, ItemIdSingleQuote, ItemIdInput, JItemIdInput };

struct Item {
  std::string file;  // fixture file name, for messages
  std::string id;
  std::string shop;
  bool mall = false;
  std::string title;
  std::string cid;
  std::string price;
  std::string quantity;
  std::string location;
  std::string subtitle;
  Recognition recognition = Recognition::ItemIdDoubleQuote;
  bool spacedTitleTag = false;                             // "<title >" instead of "<title>"
  bool shortAnswer = false;                                // no padding: the title stands before byte 5000
  std::vector<std::pair<std::string, std::string>> props;  // mobile detail name, value
  std::vector<SaleOption> options;
  std::vector<Sku> skus;
  std::vector<std::string> pictures;  // main pictures, without thumbnail suffix
  std::vector<std::string> descLines;
  std::vector<std::string> wirelessPages;
  std::string producedFrom;  // food-safety production dates, may be empty
  std::string producedTo;
  std::vector<std::string> scids;      // shop categories (scid=) the item is listed in
  std::vector<std::string> catIds;     // categories (catId=) the item is listed in
  bool listingLinkWithoutAmp = false;  // plain listing link ends with the id
  bool listingWithoutPrice = false;    // listing shows no price for this item
  std::string listingPrice;            // price text on listing pages (default: price)
  std::string listingTitle;            // title as result pages write it (default: title)
  bool inShopListing = true;           // shown on the shop's own result pages, not only in its categories
};

struct ListingShape {
  std::string key;  // scid or catId value; empty for the whole shop
  int layout = 1;   // 1..6, the link layouts the listing knows
  int pages = 1;
  int perPage = 4;
  int indicator = 1;  // 1..4, the page-indicator forms
};

struct Shop {
  std::string key;
  std::string address;  // loopback address the shop host listens on, e.g. 127.0.1.1
  std::string name;
  ListingShape listing;              // the shop's own search pages
  std::vector<ListingShape> scids;   // shop categories by scid
  std::vector<ListingShape> catIds;  // categories by catId
};

struct PropDef {
  std::string pid;
  std::string name;
  std::string parentPid;
  std::string parentVid;
};

struct ValueDef {
  std::string pid;
  std::string vid;
  std::string propName;
  std::string alias;
};

struct Category {
  std::string cid;
  std::string name;
  std::vector<PropDef> props;
  std::vector<ValueDef> values;
};

struct Catalogue {
  std::vector<Item> items;
  std::vector<Shop> shops;
  std::map<std::string, Category> categories;

  const Item* findItem(const std::string& id) const;
  const Shop* findShopByAddress(const std::string& address) const;
  const Shop* findShop(const std::string& key) const;
  // The items a listing shows, in catalogue order.
  std::vector<const Item*> listingItems(const Shop& shop, const std::string& scid, const std::string& catId) const;
};

// Reads the catalogue folder; throws std::runtime_error naming the file and
// line of the first fault, so a broken fixture never serves half a shop.
Catalogue LoadCatalogue(const std::filesystem::path& folder);

// Replaces every "{market}" placeholder of fixture texts by the marketplace host.
std::string ExpandHosts(std::string text, const std::string& marketHost);

}  // namespace market
