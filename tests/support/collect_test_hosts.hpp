#pragma once
// The endpoints the pipeline tests give their fake network: one made-up
// host per service, so a request's host tells which service it is for.
#include <string>

#include "settings/startup_config.hpp"

namespace jhc::test {

inline EndpointSettings TestHosts() {
  EndpointSettings e;
  e.marketplaceItemHost = "item.test";
  e.mallItemHost = "mall.test";
  e.mobileDetailHost = "detail.test";
  e.descCdnHost = "cdn.test";
  e.categoryPropsHost = "props.test";
  e.skuStockHost = "stock.test";
  e.openPlatformHost = "open.test";
  e.proxyItemHost = "proxy.test";
  e.directItemServiceBase = "http://direct.test/item?id=";
  return e;
}

// A picture body the picture checks take for a JPEG.
inline const std::string kTestJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg";

}  // namespace jhc::test
