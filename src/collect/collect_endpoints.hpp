#pragma once
// The hosts and base addresses the collection reads from. Their values are
// start-up configuration; the collection only joins them with its paths.
#include <string>

namespace jhc {

struct CollectEndpoints {
  std::string marketplaceItemHost;
  std::string mallItemHost;
  std::string mobileDetailHost;
  std::string descCdnHost;
  std::string categoryPropsHost;
  std::string skuStockHost;
  std::string openPlatformHost;
  std::string proxyItemHost;
  std::string directItemServiceBase;
};

}  // namespace jhc
