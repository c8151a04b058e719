#pragma once
// The [Endpoints] section of a start-up configuration, every endpoint on a
// loopback address of its own, for tests that load one from disk.

namespace jhc::test {

inline constexpr const char* kLoopbackEndpoints =
    "[Endpoints]\n"
    "MarketplaceItemHost=127.0.0.1:8001\n"
    "MallItemHost=127.0.0.2:8001\n"
    "MobileDetailHost=127.0.0.3:8001\n"
    "DescCdnHost=127.0.0.4:8001\n"
    "CategoryPropsHost=127.0.0.5:8001\n"
    "SkuStockHost=127.0.0.6:8001\n"
    "SecurityCheckHost=127.0.0.7:8001\n"
    "OpenPlatformHost=127.0.0.8:8443\n"
    "ProxyItemHost=127.0.0.9:8001\n"
    "DirectItemServiceBase=http://127.0.0.10:8001/item?id=\n"
    "MarketplaceLoginHost=127.0.0.11:8001\n"
    "VendorServiceBase=http://127.0.0.12:8001/\n"
    "HelpPage=http://127.0.0.12:8001/help.htm\n";

}  // namespace jhc::test
