#pragma once
// The network as the collection sees it: the three web operations it calls,
// with their default options. The real one goes through net/; tests give a
// scripted one.
#include <string>
#include <string_view>

namespace jhc {

class CollectNetwork {
 public:
  virtual ~CollectNetwork() = default;
  // Raw download; empty bytes on failure or time-out. method empty means GET.
  virtual std::string downloadBytes(std::string_view address, std::string_view method = {},
                                    std::string_view body = {}) = 0;
  // Page fetch (GET, no conversion); on a time-out the fetch's time-out text.
  virtual std::string fetchPage(std::string_view address, std::string_view extraHeaders = {}) = 0;
  // Fetch through an HTTP request object (the first try of a description picture).
  virtual std::string fetchWithHttpObject(std::string_view address) = 0;
};

}  // namespace jhc
