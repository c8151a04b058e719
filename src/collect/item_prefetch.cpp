#include "collect/item_prefetch.hpp"

#include "collect/category_props.hpp"
#include "collect/category_props_cache.hpp"
#include "collect/item_basic_info.hpp"
#include "collect/item_description.hpp"

namespace jhc {

std::vector<ItemRequest> AnswerDependentRequests(const ItemAnswerFacts& facts, const EndpointSettings& hosts,
                                                 const CategoryPropsCache* cache) {
  using Via = ItemRequest::Via;
  std::vector<ItemRequest> out;
  out.push_back({Via::Download, MobileDetailAddress(hosts.mobileDetailHost, facts.idInAddress), {}, {}});
  const std::string cid(facts.cid);
  if (CategoryPropsCache::IsCacheableId(cid) && (!cache || cache->read(cid).empty()))
    out.push_back({Via::Download, CategoryPropsAddress(hosts.categoryPropsHost, cid), {}, cid});
  if (!facts.isMall) {
    std::string stock = StockServiceAddress(facts.answer);
    if (!stock.empty())
      out.push_back({Via::Page,
                     std::move(stock),
                     StockRequestHeaders(hosts.marketplaceItemHost, facts.idInAddress, hosts.skuStockHost),
                     {}});
  }
  std::string description =
      DescriptionSourceAddress(facts.answer, facts.isMall, hosts.mobileDetailHost, facts.idInAddress);
  if (!description.empty()) out.push_back({Via::Download, std::move(description), {}, {}});
  out.push_back({Via::Download, MobileDescriptionAddress(hosts.descCdnHost, facts.idInAddress), {}, {}});
  return out;
}

ItemPrefetch::~ItemPrefetch() {
  for (const auto& transfer : m_transfers) transfer->pending->wait();
}

void ItemPrefetch::start(const ItemRequest& request) {
  if (request.address.empty()) return;
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  NetworkRequest asked;
  asked.via = request.via == ItemRequest::Via::Page ? NetworkRequest::Via::Page : NetworkRequest::Via::Download;
  asked.address = request.address;
  asked.extraHeaders = request.extraHeaders;
  asked.kind = AnswerKind::Service;
  if (m_shared && !request.category.empty()) {
    transfer->shared = true;
    transfer->pending =
        m_shared->sharedFetch(request.category, [&] { return PendingTransfer::Start(m_network, asked); });
  } else {
    transfer->pending = PendingTransfer::Start(m_network, asked);
  }
  m_transfers.push_back(std::move(transfer));
}

bool ItemPrefetch::take(const ItemRequest& request, TransferOutcome& outcome) {
  for (const auto& transfer : m_transfers) {
    const ItemRequest& r = transfer->request;
    if (transfer->taken || r.via != request.via || r.address != request.address ||
        r.extraHeaders != request.extraHeaders)
      continue;
    transfer->taken = true;
    outcome = transfer->shared ? transfer->pending->copy() : transfer->pending->take();
    return true;
  }
  return false;
}

TransferOutcome ItemPrefetch::download(std::string_view address, std::string_view method, std::string_view body,
                                       AnswerKind kind) {
  TransferOutcome outcome;
  if (method.empty() && body.empty() && kind == AnswerKind::Service &&
      take({ItemRequest::Via::Download, std::string(address), {}, {}}, outcome))
    return outcome;
  return m_network.download(address, method, body, kind);
}

TransferOutcome ItemPrefetch::page(std::string_view address, std::string_view extraHeaders) {
  TransferOutcome outcome;
  if (take({ItemRequest::Via::Page, std::string(address), std::string(extraHeaders), {}}, outcome)) return outcome;
  return m_network.page(address, extraHeaders);
}

TransferOutcome ItemPrefetch::httpObject(std::string_view address) { return m_network.httpObject(address); }

}  // namespace jhc
