#pragma once
// The pages and service answers of the sample marketplace. GBK answers are
// built as UTF-8 and converted once at the end; UTF-8 services stay UTF-8.
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "pictures.hpp"

namespace market {

struct Hosts {
  std::string market;    // MarketplaceItemHost, also the host of the services
  std::string mall;      // MallItemHost
  std::string stock;     // SkuStockHost (TLS)
  std::string security;  // SecurityCheckHost
};

// The item page: what single-item recognition reads and what every item-data
// back end answers (GBK).
std::string ItemPage(const Item& item, const Hosts& hosts);
std::string MissingItemPage();
// Mobile detail service (UTF-8 JSON with the property list).
std::string MobileDetail(const Item& item, const Hosts& hosts);
// Ordinary description service, "tfsContent : '" (GBK).
std::string OrdinaryDescription(const Item& item, const Hosts& hosts);
// Mall description script, "var desc='" (GBK).
std::string MallDescription(const Item& item, const Hosts& hosts);
// Mobile description (UTF-8 JSON with "pages").
std::string WirelessDescription(const Item& item, const Hosts& hosts);
// Category-properties tool (UTF-8 JSON, slashes escaped as the tool writes them).
std::string CategoryProps(const Category* category, const std::string& cid);
// Stock service answer, read as GBK: sendCity, the item stock and one stock per SKU.
std::string StockAnswer(const Item& item);
// One result page of a shop or category listing (GBK).
std::string ListingPage(const Shop& shop, const ListingShape& shape, const std::vector<const Item*>& items, int page,
                        const Hosts& hosts);
// The marketplace's security-check page (GBK); its title names the check host.
std::string SecurityPage(const Hosts& hosts);
// Small GBK pages: the login page, the vendor's announcement and help pages.
std::string PlainPage(const std::string& titleUtf8, const std::string& bodyUtf8);
// Error documents of the item-data services.
std::string ProxyError(const std::string& message);
std::string OpenPlatformError(int code, const std::string& message, const std::string& subMessage);

}  // namespace market
