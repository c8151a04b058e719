#pragma once
// What one item's pipeline needs from around it: the network, the log, the
// clock, and the run's check point. Every network request and picture goes
// through the check point first: while the run is paused it waits there; once
// a stop is asked it answers false, the request is not made, and the item is
// abandoned without a row.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "collect/collect_network.hpp"
#include "collect/missing_parts.hpp"
#include "collect/picture_queue.hpp"
#include "text/clock.hpp"

namespace jhc {

// Who is collecting what, for the log lines: worker w, item n of N.
struct ItemPosition {
  int worker = 1;
  long itemNumber = 1;
  long totalItems = 1;
};

class CollectEnvironment final : public CollectNetwork {
 public:
  using LogSink = std::function<void(std::string_view message)>;
  using CheckPoint = std::function<bool()>;

  CollectEnvironment(CollectNetwork& network, LogSink log, CheckPoint proceed, const Clock& clock = SystemClock());

  // The message carries its own leading spaces and "\r\n"; the sink adds the time.
  void log(std::string_view message) const;
  // False once the run is stopping; remembers it for the rest of the item.
  bool proceed();
  bool stopped() const { return m_stopped; }
  const Clock& clock() const { return m_clock; }

  // The web operations behind the check point: nothing is sent once stopped,
  // and an empty address is never sent. An answer over its cap is logged
  // with its address; a transfer ended by the run's stop stops the item.
  TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                           AnswerKind kind) override;
  TransferOutcome page(std::string_view address, std::string_view extraHeaders) override;
  TransferOutcome httpObject(std::string_view address) override;
  CollectNetwork& network() { return m_network; }
  // Requests go through `via` (null: straight to the network) after the check point.
  void routeThrough(CollectNetwork* via) { m_via = via; }

  // A picture's first try, behind the check point like every request: taken
  // from the attached queue when it is the one the queue holds next, sent
  // now otherwise. Retries go through download or httpObject.
  TransferOutcome picture(const PictureRequest& request);
  // First tries come from `queue` (null: none) while it is attached.
  void takePicturesFrom(PictureQueue* queue) { m_pictures = queue; }
  PictureQueue* pictureQueue() const { return m_pictures; }

  // What the item's row lacks because a request failed, as the steps find it.
  MissingParts& missing() { return m_missing; }
  const MissingParts& missing() const { return m_missing; }

 private:
  CollectNetwork& m_network;
  LogSink m_log;
  CheckPoint m_proceed;
  const Clock& m_clock;
  bool m_stopped = false;
  CollectNetwork* m_via = nullptr;
  PictureQueue* m_pictures = nullptr;
  MissingParts m_missing;

  CollectNetwork& route() { return m_via ? *m_via : m_network; }
  TransferOutcome observe(TransferOutcome outcome, std::string_view address);
};

// Takes the environment's picture first tries from a queue while it lives.
class PictureQueueRoute {
 public:
  PictureQueueRoute(CollectEnvironment& env, PictureQueue* queue) : m_env(env) { m_env.takePicturesFrom(queue); }
  ~PictureQueueRoute() { m_env.takePicturesFrom(nullptr); }
  PictureQueueRoute(const PictureQueueRoute&) = delete;
  PictureQueueRoute& operator=(const PictureQueueRoute&) = delete;

 private:
  CollectEnvironment& m_env;
};

}  // namespace jhc
