// The item-data requests over hostile item numbers, keys and secrets: each
// back end's address and body keep their shape, and every value read back
// from them is the value given.
#include <cstdint>
#include <map>
#include <string>

#include "collect/item_data_service.hpp"
#include "collect/url_component.hpp"
#include "support/fuzz_support.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"

using namespace jhc;

namespace {

// A query "a=1&b=2" as its pairs, every name and value decoded; false when a
// piece has no "=" or a name comes twice.
bool ReadQuery(std::string_view query, std::map<std::string, std::string>& out) {
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view piece = query.substr(start, end - start);
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) return false;
    if (!out.emplace(UrlComponentDecode(piece.substr(0, eq)), UrlComponentDecode(piece.substr(eq + 1))).second)
      return false;
    start = end + 1;
  }
  return true;
}

bool PlainAddressBytes(std::string_view s) {
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 3);
  const std::string& itemId = parts[0];
  const std::string& appKey = parts[1];
  const std::string& appSecret = parts[2];

  EndpointSettings endpoints;
  endpoints.openPlatformHost = "open.test";
  endpoints.proxyItemHost = "proxy.test";
  endpoints.directItemServiceBase = "http://direct.test/item.htm?id=";
  FixedClock clock({2026, 12, 31, 9, 30, 15, 0});

  const ItemDataRequest request = BuildItemDataRequest(itemId, appKey, appSecret, endpoints, clock);
  fuzz::Check(PlainAddressBytes(request.address), "an address with blanks, controls or raw bytes", request.address);
  switch (request.backEnd) {
    case ItemDataBackEnd::Proxy: {
      fuzz::Check(request.method == "POST" && request.address == "http://proxy.test/item_get", "the proxy request");
      std::map<std::string, std::string> body;
      fuzz::Check(ReadQuery(request.body, body) && body.size() == 2, "the proxy body's shape", request.body);
      fuzz::Check(body["_id"] == itemId, "the proxy body does not carry the item number", request.body);
      break;
    }
    case ItemDataBackEnd::Direct: {
      const std::string base = endpoints.directItemServiceBase;
      fuzz::Check(request.address.compare(0, base.size(), base) == 0, "the direct address lost its base");
      fuzz::Check(UrlComponentDecode(request.address.substr(base.size())) == itemId,
                  "the direct address does not carry the item number", request.address);
      break;
    }
    case ItemDataBackEnd::OpenPlatform: {
      if (appKey.empty() || appSecret.empty()) {
        fuzz::Check(request.address.empty(), "a request without key or secret");
        break;
      }
      const std::string prefix = "http://open.test/router/rest?";
      fuzz::Check(request.address.compare(0, prefix.size(), prefix) == 0, "the open-platform address's start");
      std::map<std::string, std::string> query;
      fuzz::Check(ReadQuery(std::string_view(request.address).substr(prefix.size()), query),
                  "a value changed the query's shape", request.address);
      auto valueOf = [&](const std::string& name) {
        const auto it = query.find(name);
        return it == query.end() ? std::string(
                                       "\x01"
                                       "absent")
                                 : it->second;
      };
      fuzz::Check(valueOf("app_key") == appKey, "the query does not carry the key", request.address);
      if (!itemId.empty())
        fuzz::Check(valueOf("num_iid") == itemId, "the query does not carry the item", request.address);
      fuzz::Check(valueOf("method") == "taobao.item.get", "the query's method");
      // The signature is the one of the pairs the query carries.
      OpenPlatformParams pairs;
      for (const auto& [name, value] : query)
        if (name != "sign") pairs.emplace_back(name, value);
      fuzz::Check(valueOf("sign") == OpenPlatformSignature(appSecret, pairs), "the signature does not cover the query",
                  request.address);
      break;
    }
  }
  return 0;
}
