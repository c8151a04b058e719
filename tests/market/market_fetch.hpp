#pragma once
// Plain HTTP(S) reads for the sample marketplace's own tests.
#include <string>

namespace jhc::test {

struct MarketAnswer {
  bool received = false;  // a complete answer arrived
  int status = 0;
  std::string contentType;
  std::string body;
};

MarketAnswer MarketGet(const std::string& host, const std::string& target);
MarketAnswer MarketPost(const std::string& host, const std::string& target, const std::string& body);
MarketAnswer MarketGetTls(const std::string& host, const std::string& target, const std::string& caFile);

}  // namespace jhc::test
