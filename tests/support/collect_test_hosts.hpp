#pragma once
// The endpoints the pipeline tests and fuzzers give their fake network: one
// made-up host per service of the endpoint table, so a request's host tells
// which service it is for.
#include <string>
#include <string_view>

#include "settings/service_endpoints.hpp"
#include "settings/startup_config.hpp"

namespace jhc::test {

// The made-up host of one endpoint: the short names the tests' addresses use,
// and for an endpoint without one its name in lower case.
inline std::string TestHostOf(std::string_view name) {
  const std::pair<std::string_view, std::string_view> shortNames[] = {
      {"MarketplaceItemHost", "item"},   {"MallItemHost", "mall"},
      {"MobileDetailHost", "detail"},    {"DescCdnHost", "cdn"},
      {"CategoryPropsHost", "props"},    {"SkuStockHost", "stock"},
      {"SecurityCheckHost", "sec"},      {"OpenPlatformHost", "open"},
      {"ProxyItemHost", "proxy"},        {"DirectItemServiceBase", "direct"},
      {"MarketplaceLoginHost", "login"}, {"VendorServiceBase", "vendor"}};
  for (const auto& [endpoint, host] : shortNames)
    if (endpoint == name) return std::string(host) + ".test";
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower + ".test";
}

// Every endpoint of the table, a base as "http://HOST" + its sample path.
inline EndpointSettings TestHosts() {
  EndpointSettings e;
  for (const ServiceEndpoint& endpoint : ServiceEndpoints()) {
    const std::string host = TestHostOf(endpoint.name);
    const std::string value =
        endpoint.form == EndpointForm::Base ? "http://" + host + std::string(endpoint.samplePath) : host;
    e.*endpoint.field = value;
    e.byName[std::string(endpoint.name)] = value;
  }
  return e;
}

// A picture body the picture checks take for a JPEG.
inline const std::string kTestJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg";

}  // namespace jhc::test
