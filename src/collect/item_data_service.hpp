#pragma once
// The item-data service client: three back ends, chosen by the last two
// characters of the credential's application key, and the signed request of
// the marketplace's open platform.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/transfer_outcome.hpp"
#include "settings/startup_config.hpp"
#include "text/clock.hpp"

namespace jhc {

class CollectNetwork;

// The field list of the open-platform item call, as the gateway expects it
// (the repeated names and the trailing space included).
extern const std::string_view kOpenPlatformItemFields;

using OpenPlatformParams = std::vector<std::pair<std::string, std::string>>;

struct OpenPlatformRequest {
  std::string appKey;
  std::string appSecret;
  std::string session;
  std::string format;      // "xml" when empty
  std::string signMethod;  // "md5" when empty
  std::string apiMethod;
  OpenPlatformParams params;  // business parameters, in order
};

// The complete request address, empty when the key or the secret is empty.
// The signature covers the values as they are; the address carries them
// percent-encoded so that a value never changes the query's shape.
std::string BuildOpenPlatformUrl(const OpenPlatformRequest& request, std::string_view openPlatformHost,
                                 const Clock& clock = SystemClock());

// The ordered, filtered pairs the signature covers (exposed for tests).
OpenPlatformParams OpenPlatformSignedPairs(const OpenPlatformRequest& request, const Clock& clock);
std::string OpenPlatformSignature(std::string_view appSecret, const OpenPlatformParams& pairs);

enum class ItemDataBackEnd { Proxy, Direct, OpenPlatform };
ItemDataBackEnd ChooseItemDataBackEnd(std::string_view appKey);

// One request of an item-data back end, ready to send.
struct ItemDataRequest {
  ItemDataBackEnd backEnd = ItemDataBackEnd::OpenPlatform;
  std::string address;  // empty: nothing can be sent
  std::string method;   // "POST" for the proxy, else "GET"
  std::string body;
};
ItemDataRequest BuildItemDataRequest(std::string_view itemId, std::string_view appKey, std::string_view appSecret,
                                     const EndpointSettings& endpoints, const Clock& clock = SystemClock());

// What the item-data request brought: the answer as the steps read it (the
// page fetch's time-out text included) and the transfer it came from.
struct ItemDataFetch {
  std::string answer;
  TransferOutcome transfer = TransferOutcome::Failure(TransferFailure::NotSent);
};
ItemDataFetch FetchItemData(CollectNetwork& network, std::string_view itemId, std::string_view appKey,
                            std::string_view appSecret, const EndpointSettings& endpoints,
                            const Clock& clock = SystemClock());

// Sends the request of the chosen back end and gives the answer as it came;
// empty when nothing was received or nothing could be sent.
std::string GetItemData(CollectNetwork& network, std::string_view itemId, std::string_view appKey,
                        std::string_view appSecret, const EndpointSettings& endpoints,
                        const Clock& clock = SystemClock());

}  // namespace jhc
