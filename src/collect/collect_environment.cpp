#include "collect/collect_environment.hpp"

namespace jhc {

CollectEnvironment::CollectEnvironment(CollectNetwork& network, LogSink log, CheckPoint proceed, const Clock& clock)
    : m_network(network), m_log(std::move(log)), m_proceed(std::move(proceed)), m_clock(clock) {}

void CollectEnvironment::log(std::string_view message) const {
  if (m_log) m_log(message);
}

bool CollectEnvironment::proceed() {
  if (m_stopped) return false;
  if (m_proceed && !m_proceed()) m_stopped = true;
  return !m_stopped;
}

TransferOutcome CollectEnvironment::observe(TransferOutcome outcome, std::string_view address) {
  if (outcome.failure == TransferFailure::TooLarge) log(AnswerTooLargeLogLine(address));
  if (outcome.failure == TransferFailure::Cancelled) m_stopped = true;
  return outcome;
}

TransferOutcome CollectEnvironment::download(std::string_view address, std::string_view method, std::string_view body,
                                             AnswerKind kind) {
  if (!proceed() || address.empty()) return TransferOutcome::Failure(TransferFailure::NotSent);
  // A picture sent again: the queue's next ones go out beside it.
  if (kind == AnswerKind::Picture && m_pictures) m_pictures->startWaiting();
  return observe(route().download(address, method, body, kind), address);
}

TransferOutcome CollectEnvironment::page(std::string_view address, std::string_view extraHeaders) {
  if (!proceed() || address.empty()) return TransferOutcome::Failure(TransferFailure::NotSent);
  return observe(route().page(address, extraHeaders), address);
}

TransferOutcome CollectEnvironment::httpObject(std::string_view address) {
  if (!proceed() || address.empty()) return TransferOutcome::Failure(TransferFailure::NotSent);
  if (m_pictures) m_pictures->startWaiting();
  return observe(route().httpObject(address), address);
}

TransferOutcome CollectEnvironment::picture(const PictureRequest& request) {
  if (!proceed() || request.address.empty()) return TransferOutcome::Failure(TransferFailure::NotSent);
  if (m_pictures)
    if (std::optional<TransferOutcome> taken = m_pictures->take(request))
      return observe(std::move(*taken), request.address);
  return observe(request.via == PictureRequest::Via::HttpObject
                     ? route().httpObject(request.address)
                     : route().download(request.address, {}, {}, AnswerKind::Picture),
                 request.address);
}

}  // namespace jhc
