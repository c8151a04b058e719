#pragma once
// The network as the collection sees it: the three web operations it calls,
// with their default options, each ending in a TransferOutcome. The real one
// goes through net/; tests give a scripted one.
#include <functional>
#include <string>
#include <string_view>

#include "net/transfer_outcome.hpp"

namespace jhc {

// What a download fetches, for its cap.
enum class AnswerKind { Service, Picture };

// One request as a step sends it: a plain GET download, a page fetch or a
// request-object fetch.
struct NetworkRequest {
  enum class Via { Download, Page, HttpObject };
  Via via = Via::Download;
  std::string address;
  std::string extraHeaders;               // page fetches only
  AnswerKind kind = AnswerKind::Service;  // downloads only
};

// Told a started request's outcome, once, on whichever thread ended it.
using TransferDone = std::function<void(TransferOutcome)>;

class CollectNetwork {
 public:
  virtual ~CollectNetwork() = default;
  // Raw download. method empty means GET.
  virtual TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                                   AnswerKind kind) = 0;
  // Page fetch (GET, no conversion).
  virtual TransferOutcome page(std::string_view address, std::string_view extraHeaders) = 0;
  // Fetch through an HTTP request object (the first try of a description picture).
  virtual TransferOutcome httpObject(std::string_view address) = 0;

  // Starts the request and tells done its outcome when it ends (perhaps
  // before start returns). The default sends it now and waits; the real
  // network starts it on the transfer loop and returns at once.
  virtual void start(const NetworkRequest& request, TransferDone done);
  // Sends the request and waits for its outcome.
  TransferOutcome send(const NetworkRequest& request);

  // A run's stop: every transfer under way ends at once, and later ones end
  // as soon as they start, until resumeTransfers.
  virtual void stopTransfers() {}
  virtual void resumeTransfers() {}

  // The bytes only: empty on failure or time-out.
  std::string downloadBytes(std::string_view address, std::string_view method = {}, std::string_view body = {});
  std::string downloadPicture(std::string_view address);
  // The page text: on a time-out the fetch's time-out text.
  std::string fetchPage(std::string_view address, std::string_view extraHeaders = {});
  std::string fetchWithHttpObject(std::string_view address);
};

}  // namespace jhc
