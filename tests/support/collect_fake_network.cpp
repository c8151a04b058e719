#include "support/collect_fake_network.hpp"

namespace jhc::test {

void FakeCollectNetwork::answer(std::string address, std::string bytes) {
  std::lock_guard lock(m_mutex);
  m_any[std::move(address)] = std::move(bytes);
}

void FakeCollectNetwork::answerVia(Via via, std::string address, std::string bytes) {
  std::lock_guard lock(m_mutex);
  m_via[{via, std::move(address)}] = std::move(bytes);
}

void FakeCollectNetwork::fail(std::string address, TransferFailure why) {
  std::lock_guard lock(m_mutex);
  m_failures[std::move(address)] = why;
}

void FakeCollectNetwork::onRequest(std::function<void(const Request&)> hook) {
  std::lock_guard lock(m_mutex);
  m_hook = std::move(hook);
}

TransferOutcome FakeCollectNetwork::respond(const Request& request) {
  std::function<void(const Request&)> hook;
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    hook = m_hook;
  }
  if (hook) hook(request);
  std::lock_guard lock(m_mutex);
  if (auto it = m_failures.find(request.address); it != m_failures.end()) return TransferOutcome::Failure(it->second);
  if (auto it = m_via.find({request.via, request.address}); it != m_via.end())
    return TransferOutcome::Success(it->second);
  if (auto it = m_any.find(request.address); it != m_any.end()) return TransferOutcome::Success(it->second);
  return TransferOutcome::Failure(TransferFailure::Network);
}

TransferOutcome FakeCollectNetwork::download(std::string_view address, std::string_view method, std::string_view body,
                                             AnswerKind kind) {
  return respond({Via::Download, std::string(address), std::string(method), std::string(body), {}, kind});
}

TransferOutcome FakeCollectNetwork::page(std::string_view address, std::string_view extraHeaders) {
  return respond({Via::Page, std::string(address), "GET", {}, std::string(extraHeaders)});
}

TransferOutcome FakeCollectNetwork::httpObject(std::string_view address) {
  return respond({Via::HttpObject, std::string(address), "GET", {}, {}});
}

std::vector<FakeCollectNetwork::Request> FakeCollectNetwork::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

int FakeCollectNetwork::count(std::string_view address) const {
  std::lock_guard lock(m_mutex);
  int n = 0;
  for (const Request& r : m_requests)
    if (r.address == address) ++n;
  return n;
}

}  // namespace jhc::test
