#include "collect/item_prefetch.hpp"

#include "collect/category_props.hpp"
#include "collect/category_props_cache.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_description.hpp"

#include <system_error>

namespace jhc {

std::vector<ItemRequest> AnswerDependentRequests(const ItemAnswerFacts& facts, const EndpointSettings& hosts,
                                                 const CategoryPropsCache* cache) {
  using Via = ItemRequest::Via;
  std::vector<ItemRequest> out;
  out.push_back({Via::Download, MobileDetailAddress(hosts.mobileDetailHost, facts.idInAddress), {}});
  const std::string cid(facts.cid);
  if (CategoryPropsCache::IsCacheableId(cid) && (!cache || cache->read(cid).empty()))
    out.push_back({Via::Download, CategoryPropsAddress(hosts.categoryPropsHost, cid), {}});
  if (!facts.isMall) {
    std::string stock = StockServiceAddress(facts.answer);
    if (!stock.empty())
      out.push_back({Via::Page, std::move(stock),
                     StockRequestHeaders(hosts.marketplaceItemHost, facts.idInAddress, hosts.skuStockHost)});
  }
  std::string description =
      DescriptionSourceAddress(facts.answer, facts.isMall, hosts.mobileDetailHost, facts.idInAddress);
  if (!description.empty()) out.push_back({Via::Download, std::move(description), {}});
  out.push_back({Via::Download, MobileDescriptionAddress(hosts.descCdnHost, facts.idInAddress), {}});
  return out;
}

ItemPrefetch::~ItemPrefetch() {
  for (const auto& transfer : m_transfers)
    if (transfer->thread.joinable()) transfer->thread.join();
}

void ItemPrefetch::start(const ItemRequest& request) {
  if (request.address.empty()) return;
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  Transfer* t = transfer.get();
  // The thread writes only its own transfer's answer; join() hands it over.
  // Without a thread the step sends the request itself when it comes to it.
  try {
    t->thread = std::thread([this, t] {
      try {
        t->answer = t->request.via == ItemRequest::Via::Page
                        ? m_network.fetchPage(t->request.address, t->request.extraHeaders)
                        : m_network.downloadBytes(t->request.address, {}, {});
      } catch (...) {
        t->answer.clear();  // a failed request gives empty bytes, as everywhere
      }
    });
  } catch (const std::system_error&) {
    return;
  }
  m_transfers.push_back(std::move(transfer));
}

bool ItemPrefetch::take(const ItemRequest& request, std::string& answer) {
  for (const auto& transfer : m_transfers) {
    if (transfer->taken || !(transfer->request == request)) continue;
    transfer->thread.join();
    transfer->taken = true;
    answer = std::move(transfer->answer);
    return true;
  }
  return false;
}

std::string ItemPrefetch::downloadBytes(std::string_view address, std::string_view method, std::string_view body) {
  std::string answer;
  if (method.empty() && body.empty() && take({ItemRequest::Via::Download, std::string(address), {}}, answer))
    return answer;
  return m_network.downloadBytes(address, method, body);
}

std::string ItemPrefetch::fetchPage(std::string_view address, std::string_view extraHeaders) {
  std::string answer;
  if (take({ItemRequest::Via::Page, std::string(address), std::string(extraHeaders)}, answer)) return answer;
  return m_network.fetchPage(address, extraHeaders);
}

std::string ItemPrefetch::fetchWithHttpObject(std::string_view address) {
  return m_network.fetchWithHttpObject(address);
}

}  // namespace jhc
