/*
 * Hands the outcome of a transfer from the thread that ends it to the steps waiting for it, under
 * one mutex and one condition variable. Start() ties the object to the network's callback,
 * finish() stores the first outcome and wakes every waiter, and the waiting methods block until
 * then.
 */
#include "collect/pending_transfer.hpp"

namespace jhc {

std::shared_ptr<PendingTransfer> PendingTransfer::Start(CollectNetwork& network, const NetworkRequest& request) {
  auto pending = std::make_shared<PendingTransfer>();
  try {
    // The callback holds a share of the object, so an answer may come after the caller has dropped
    // its own pointer.
    network.start(request, [pending](TransferOutcome outcome) { pending->finish(std::move(outcome)); });
  } catch (...) {
    // A start that could not be made ends as a failed transfer.
    if (!pending->done()) pending->finish(TransferOutcome::Failure(TransferFailure::Network));
  }
  return pending;
}

void PendingTransfer::finish(TransferOutcome outcome) {
  {
    MutexLock lock(m_mutex);
    if (m_done) return;
    m_outcome = std::move(outcome);
    m_done = true;
  }
  m_ended.notify_all();
}

bool PendingTransfer::done() const {
  MutexLock lock(m_mutex);
  return m_done;
}

TransferOutcome PendingTransfer::take() {
  MutexLock lock(m_mutex);
  while (!m_done) m_ended.wait(lock);
  // After a first take() m_outcome is empty while m_done stays true, so a second one gets a
  // Network failure instead of waiting forever.
  TransferOutcome outcome = m_outcome ? std::move(*m_outcome) : TransferOutcome::Failure(TransferFailure::Network);
  m_outcome.reset();
  return outcome;
}

TransferOutcome PendingTransfer::copy() const {
  MutexLock lock(m_mutex);
  while (!m_done) m_ended.wait(lock);
  return m_outcome ? *m_outcome : TransferOutcome::Failure(TransferFailure::Network);
}

void PendingTransfer::wait() const {
  MutexLock lock(m_mutex);
  while (!m_done) m_ended.wait(lock);
}

}  // namespace jhc
