#pragma once
// A scripted network for the collection's tests: answers by exact address,
// records every request in order. Thread-safe, so the five workers of a batch
// run can share one.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/collect_threaded_starts.hpp"

namespace jhc::test {

// UTF-8 fixtures: the tests' narrow literals are GBK, u8 literals stay UTF-8.
inline std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

class FakeCollectNetwork final : public ThreadedStartNetwork {
 public:
  ~FakeCollectNetwork() override { joinStarts(); }
  enum class Via { Download, Page, HttpObject };
  struct Request {
    Via via;
    std::string address;
    std::string method;
    std::string body;
    std::string extraHeaders;
    AnswerKind kind = AnswerKind::Service;
  };

  // Answers for every way of asking, or for one way only.
  void answer(std::string address, std::string bytes);
  void answerVia(Via via, std::string address, std::string bytes);
  // This address ends in a failed transfer of this kind, every way of asking.
  void fail(std::string address, TransferFailure why);
  // Called before each request is answered (to pause or stop a run from inside).
  void onRequest(std::function<void(const Request&)> hook);

  TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                           AnswerKind kind) override;
  TransferOutcome page(std::string_view address, std::string_view extraHeaders) override;
  TransferOutcome httpObject(std::string_view address) override;

  std::vector<Request> requests() const;
  int count(std::string_view address) const;

 private:
  TransferOutcome respond(const Request& request);

  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_any;
  std::map<std::pair<Via, std::string>, std::string> m_via;
  std::map<std::string, TransferFailure> m_failures;
  std::vector<Request> m_requests;
  std::function<void(const Request&)> m_hook;
};

}  // namespace jhc::test
