#include "collect/item_data_service.hpp"

#include <algorithm>
#include <cstdio>

#include "collect/collect_network.hpp"
#include "collect/url_component.hpp"
#include "net/fetch_page.hpp"
#include "text/gbk.hpp"
#include "text/md5_hex.hpp"

namespace jhc {

const std::string_view kOpenPlatformItemFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,input_pids,seller_cids,"
    "props,input_pids,input_str,property_alias,sku,outer_id,approve_status,has_discount,has_invoice,has_warranty,has_"
    "showcase,valid_thru,list_time,modified,delist_time,postage_id,location,freight_payer,post_fee,express_fee,ems_"
    "fee,has_warranty,item_weight,item_size,features,food_security,wireless_desc ";

namespace {

std::string GatewayTimestamp(const Clock& clock) {
  const LocalDateTime t = clock.now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

// Byte-wise unsigned comparison: upper case before lower case, a prefix first.
bool NameGreater(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

}  // namespace

OpenPlatformParams OpenPlatformSignedPairs(const OpenPlatformRequest& request, const Clock& clock) {
  OpenPlatformParams pairs = request.params;
  pairs.emplace_back("app_key", request.appKey);
  pairs.emplace_back("format", request.format.empty() ? "xml" : request.format);
  pairs.emplace_back("sign_method", request.signMethod.empty() ? "md5" : request.signMethod);
  pairs.emplace_back("v", "2.0");
  pairs.emplace_back("method", request.apiMethod);
  pairs.emplace_back("session", request.session);
  pairs.emplace_back("timestamp", GatewayTimestamp(clock));
  // The gateway's own exchange sort: equal names keep no particular order.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    for (std::size_t j = i + 1; j < pairs.size(); ++j)
      if (NameGreater(pairs[i].first, pairs[j].first)) std::swap(pairs[i], pairs[j]);
  for (std::size_t k = pairs.size(); k-- > 0;)
    if (pairs[k].first.empty() || pairs[k].second.empty()) pairs.erase(pairs.begin() + static_cast<long>(k));
  return pairs;
}

std::string OpenPlatformSignature(std::string_view appSecret, const OpenPlatformParams& pairs) {
  std::string text(appSecret);
  for (const auto& [name, value] : pairs) text += name + value;
  text += appSecret;
  return AsciiUpperGbk(Md5Hex(text));
}

std::string BuildOpenPlatformUrl(const OpenPlatformRequest& request, std::string_view openPlatformHost,
                                 const Clock& clock) {
  if (request.appKey.empty() || request.appSecret.empty()) return {};
  const OpenPlatformParams pairs = OpenPlatformSignedPairs(request, clock);
  std::string query;
  for (const auto& [name, value] : pairs) {
    if (!query.empty()) query += "&";
    query += UrlComponent(name) + "=" + UrlComponent(value);
  }
  query += "&sign=" + OpenPlatformSignature(request.appSecret, pairs);
  return "http://" + std::string(openPlatformHost) + "/router/rest?" + query;
}

ItemDataBackEnd ChooseItemDataBackEnd(std::string_view appKey) {
  if (appKey.size() >= 2) {
    const std::string_view tail = appKey.substr(appKey.size() - 2);
    if (tail == "99") return ItemDataBackEnd::Proxy;
    if (tail == "88") return ItemDataBackEnd::Direct;
  }
  return ItemDataBackEnd::OpenPlatform;
}

ItemDataRequest BuildItemDataRequest(std::string_view itemId, std::string_view appKey, std::string_view appSecret,
                                     const EndpointSettings& endpoints, const Clock& clock) {
  ItemDataRequest out;
  out.backEnd = ChooseItemDataBackEnd(appKey);
  switch (out.backEnd) {
    case ItemDataBackEnd::Proxy:
      out.method = "POST";
      out.address = "http://" + endpoints.proxyItemHost + "/item_get";
      out.body = "_id=" + UrlComponent(itemId) + "&m=" + Md5Hex(std::string(itemId) + std::string(appSecret));
      break;
    case ItemDataBackEnd::Direct:
      out.method = "GET";
      if (!endpoints.directItemServiceBase.empty())
        out.address = endpoints.directItemServiceBase + UrlComponent(itemId);
      break;
    case ItemDataBackEnd::OpenPlatform: {
      out.method = "GET";
      OpenPlatformRequest request;
      request.appKey = std::string(appKey);
      request.appSecret = std::string(appSecret);
      request.format = "xml";
      request.signMethod = "md5";
      request.apiMethod = "taobao.item.get";
      request.params = {{"fields", std::string(kOpenPlatformItemFields)}, {"num_iid", std::string(itemId)}};
      out.address = BuildOpenPlatformUrl(request, endpoints.openPlatformHost, clock);
      break;
    }
  }
  return out;
}

ItemDataFetch FetchItemData(CollectNetwork& network, std::string_view itemId, std::string_view appKey,
                            std::string_view appSecret, const EndpointSettings& endpoints, const Clock& clock) {
  const ItemDataRequest request = BuildItemDataRequest(itemId, appKey, appSecret, endpoints, clock);
  ItemDataFetch fetched;
  if (request.address.empty()) return fetched;
  switch (request.backEnd) {
    case ItemDataBackEnd::Proxy:
      fetched.transfer = network.download(request.address, request.method, request.body, AnswerKind::Service);
      fetched.answer = fetched.transfer.body;
      break;
    case ItemDataBackEnd::Direct:
      fetched.transfer = network.page(request.address, {});
      fetched.answer = PageText(fetched.transfer);
      break;
    case ItemDataBackEnd::OpenPlatform:
      fetched.transfer = network.download(request.address, {}, {}, AnswerKind::Service);
      fetched.answer = fetched.transfer.body;
      break;
  }
  return fetched;
}

std::string GetItemData(CollectNetwork& network, std::string_view itemId, std::string_view appKey,
                        std::string_view appSecret, const EndpointSettings& endpoints, const Clock& clock) {
  return std::move(FetchItemData(network, itemId, appKey, appSecret, endpoints, clock).answer);
}

}  // namespace jhc
