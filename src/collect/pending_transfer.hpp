#pragma once
// One transfer started ahead of the step that takes it: the network tells
// its outcome when it ends (on whichever thread ends it), the step waits for
// it. Nothing runs on a thread of its own.
#include <condition_variable>
#include <memory>
#include <optional>

#include "collect/collect_network.hpp"
#include "core/thread_annotations.hpp"

namespace jhc {

class PendingTransfer {
 public:
  // Starts the request on the network; its outcome arrives in finish().
  static std::shared_ptr<PendingTransfer> Start(CollectNetwork& network, const NetworkRequest& request);

  void finish(TransferOutcome outcome) JHC_EXCLUDES(m_mutex);
  bool done() const JHC_EXCLUDES(m_mutex);
  // Waits for the outcome and hands it over (once).
  TransferOutcome take() JHC_EXCLUDES(m_mutex);
  // Waits for the outcome and gives a copy (a transfer several steps share).
  TransferOutcome copy() const JHC_EXCLUDES(m_mutex);
  // Waits for the end without taking the outcome.
  void wait() const JHC_EXCLUDES(m_mutex);

 private:
  mutable Mutex m_mutex;
  mutable std::condition_variable_any m_ended;
  std::optional<TransferOutcome> m_outcome JHC_GUARDED_BY(m_mutex);
  bool m_done JHC_GUARDED_BY(m_mutex) = false;
};

}  // namespace jhc
