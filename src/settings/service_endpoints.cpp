#include "settings/service_endpoints.hpp"

#include "settings/startup_config.hpp"

namespace jhc {
namespace {

using enum EndpointForm;
using enum EndpointScheme;

constexpr ServiceEndpoint kEndpoints[] = {
    {"MarketplaceItemHost",
     "宝贝页",
     EndpointRole::ItemPage,
     Host,
     Http,
     &EndpointSettings::marketplaceItemHost,
     "GET /item.htm?id=N; the Referer of the stock request",
     "Item pages: single-item addresses, the addresses of listed items, and the host a shop address must not be.",
     {}},
    {"MallItemHost",
     "天猫宝贝页",
     EndpointRole::MallItemPage,
     Host,
     Http,
     &EndpointSettings::mallItemHost,
     "GET /item.htm?id=N",
     "Mall item pages; also the link written into column 宝贝链接 of the package.",
     {}},
    {"MobileDetailHost",
     "手机详情服务",
     EndpointRole::MobileDetail,
     Host,
     Http,
     &EndpointSettings::mobileDetailHost,
     "GET /cache/wdetail/5.0/?id=N, GET /cache/wdesc/5.0?id=N",
     "The mobile detail service (properties) and the description service of every item.",
     {}},
    {"DescCdnHost",
     "手机描述服务",
     EndpointRole::MobileDescription,
     Host,
     Http,
     &EndpointSettings::descCdnHost,
     "GET /cache/mtop.wdetail.getItemDescx/4.1/?data={\"item_num_id\":\"N\"}",
     "The mobile description.",
     {}},
    {"CategoryPropsHost",
     "类目属性服务",
     EndpointRole::CategoryProperties,
     Host,
     Http,
     &EndpointSettings::categoryPropsHost,
     "GET /apitools/ajax_props.do?act=props&cid=C",
     "The category properties page, cached per category in the data folder.",
     {}},
    {"SkuStockHost",
     "库存服务",
     EndpointRole::Stock,
     Host,
     Https,
     &EndpointSettings::skuStockHost,
     "GET https://HOST/sib.htm?itemId=N",
     "The SKU stock service, asked over HTTPS at the address the item answer names, with this host in its Host "
     "header; its certificate is checked (see [Network] CaFile).",
     {}},
    {"SecurityCheckHost",
     "安全检查页",
     EndpointRole::SecurityCheck,
     Host,
     Http,
     &EndpointSettings::securityCheckHost,
     "nothing; only looked for in page titles",
     "The security-check page: a page title naming \"http://HOST\" means the marketplace has locked this client, and "
     "the log says so.",
     {}},
    {"OpenPlatformHost",
     "开放平台接口",
     EndpointRole::OpenPlatform,
     Host,
     Http,
     &EndpointSettings::openPlatformHost,
     "GET /router/rest?method=taobao.item.get&...&sign=S",
     "The marketplace's open-platform REST gateway, one of the three item-data back ends.",
     {}},
    {"ProxyItemHost",
     "宝贝数据代理",
     EndpointRole::ItemProxy,
     Host,
     Http,
     &EndpointSettings::proxyItemHost,
     "POST /item_get (_id=N&m=M)",
     "The outside item-data proxy, one of the three item-data back ends.",
     {}},
    {"DirectItemServiceBase", "宝贝数据直连服务", EndpointRole::DirectItem, Base, Http,
     &EndpointSettings::directItemServiceBase, "GET BASE + N",
     "The direct item-data service, the third back end: the item number is appended to this address.",
     "/direct/item.htm?id="},
    {"MarketplaceLoginHost",
     "登录页",
     EndpointRole::LoginPage,
     Host,
     Https,
     &EndpointSettings::marketplaceLoginHost,
     "GET https://HOST/",
     "The marketplace's log-in page, opened in the log-in window of the desktop program.",
     {}},
    {"VendorServiceBase", "服务商页面", EndpointRole::VendorPages, Base, Http, &EndpointSettings::vendorServiceBase,
     "GET BASE + page name", "The vendor's pages.", "/vendor/"},
};

}  // namespace

std::span<const ServiceEndpoint> ServiceEndpoints() { return kEndpoints; }

const ServiceEndpoint* FindServiceEndpoint(std::string_view name) {
  for (const ServiceEndpoint& e : kEndpoints)
    if (e.name == name) return &e;
  return nullptr;
}

std::optional<int> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return std::nullopt;
  return number;
}

std::optional<HostAndPort> ParseHostAndPort(std::string_view text) {
  if (text.empty()) return std::nullopt;
  HostAndPort out;
  std::string_view rest;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close < 2) return std::nullopt;
    out.host = std::string(text.substr(0, close + 1));
    rest = text.substr(close + 1);
  } else {
    const std::size_t colon = text.find(':');
    if (colon == 0) return std::nullopt;
    out.host = std::string(text.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  if (rest.empty()) return out;
  if (rest.front() != ':') return std::nullopt;
  const std::optional<int> port = ParsePort(rest.substr(1));
  if (!port) return std::nullopt;
  out.port = *port;
  return out;
}

bool AddressPortIsValid(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return true;
  std::string_view authority = address.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return ParseHostAndPort(authority).has_value();
}

bool EndpointValueIsValid(std::string_view name, std::string_view value) {
  const bool host = name.size() >= 4 && name.substr(name.size() - 4) == "Host";
  return host ? ParseHostAndPort(value).has_value() : AddressPortIsValid(value);
}

}  // namespace jhc
