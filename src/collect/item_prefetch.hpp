#pragma once
// The requests of one item that depend only on its item answer, sent together
// as soon as that answer is in and handed out when the pipeline's steps ask
// for them, each once, in whatever order the steps ask. A request that was
// not started ahead is sent when asked. The check point stays with the
// caller (CollectEnvironment): pause and stop act before an answer is used.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_environment.hpp"
#include "collect/collect_network.hpp"
#include "collect/pending_transfer.hpp"
#include "settings/startup_config.hpp"

namespace jhc {

class CategoryPropsCache;

// Whether an item's requests that depend only on its answer go out together.
enum class RequestOverlap { Sequential, Overlapped };

// One request as the network is asked for it.
struct ItemRequest {
  enum class Via { Download, Page };
  Via via = Via::Download;
  std::string address;
  std::string extraHeaders;  // page fetches only
  // The category whose definitions it asks for: one request serves every
  // worker that needs them. Empty for any other request.
  std::string category;
  bool operator==(const ItemRequest&) const = default;
};

// What the requests of an item depend on: its answer, as the pipeline read it.
struct ItemAnswerFacts {
  std::string_view answer;
  bool isMall = false;
  std::string_view cid;
  std::string_view idInAddress;  // the item id as it stands in addresses
};

// The requests the pipeline will make from the answer alone, through the same
// address functions its steps use, in the steps' order: mobile detail, the
// category's definitions (when the category is not cached), stock (items off
// the mall channel), description source, mobile description.
std::vector<ItemRequest> AnswerDependentRequests(const ItemAnswerFacts& facts, const EndpointSettings& hosts,
                                                 const CategoryPropsCache* cache);

class ItemPrefetch final : public CollectNetwork {
 public:
  // shared: where the category definitions' one request is kept (null: each
  // item asks for them itself).
  explicit ItemPrefetch(CollectNetwork& network, const CategoryPropsCache* shared = nullptr)
      : m_network(network), m_shared(shared) {}
  // Waits for the transfers still under way (a run's stop ends them early).
  ~ItemPrefetch() override;
  ItemPrefetch(const ItemPrefetch&) = delete;
  ItemPrefetch& operator=(const ItemPrefetch&) = delete;

  // Starts the request now on the network; no thread of its own.
  void start(const ItemRequest& request);
  using CollectNetwork::start;

  TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                           AnswerKind kind) override;
  TransferOutcome page(std::string_view address, std::string_view extraHeaders) override;
  TransferOutcome httpObject(std::string_view address) override;
  void stopTransfers() override { m_network.stopTransfers(); }
  void resumeTransfers() override { m_network.resumeTransfers(); }

 private:
  struct Transfer {
    ItemRequest request;
    std::shared_ptr<PendingTransfer> pending;
    bool shared = false;  // others take the same outcome
    bool taken = false;
  };
  // The started transfer's outcome (waiting for it), or nothing when none is left.
  bool take(const ItemRequest& request, TransferOutcome& outcome);

  CollectNetwork& m_network;
  const CategoryPropsCache* m_shared;
  std::vector<std::unique_ptr<Transfer>> m_transfers;
};

// Routes the environment's requests through a prefetch while it lives.
class PrefetchRoute {
 public:
  PrefetchRoute(CollectEnvironment& env, ItemPrefetch& prefetch) : m_env(env) { m_env.routeThrough(&prefetch); }
  ~PrefetchRoute() { m_env.routeThrough(nullptr); }
  PrefetchRoute(const PrefetchRoute&) = delete;
  PrefetchRoute& operator=(const PrefetchRoute&) = delete;

 private:
  CollectEnvironment& m_env;
};

}  // namespace jhc
