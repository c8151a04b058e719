#include "market_fetch.hpp"

#include <httplib.h>

namespace jhc::test {
namespace {

template <typename Client>
void Prepare(Client& client) {
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  client.set_keep_alive(false);
  // Targets are sent exactly as the tests write them, already encoded.
  client.set_url_encode(false);
}

MarketAnswer FromResult(const httplib::Result& result) {
  MarketAnswer answer;
  if (!result) return answer;
  answer.received = true;
  answer.status = result->status;
  answer.contentType = result->get_header_value("Content-Type");
  answer.body = result->body;
  return answer;
}

}  // namespace

MarketAnswer MarketGet(const std::string& host, const std::string& target) {
  httplib::Client client("http://" + host);
  Prepare(client);
  return FromResult(client.Get(target.c_str()));
}

MarketAnswer MarketPost(const std::string& host, const std::string& target, const std::string& body) {
  httplib::Client client("http://" + host);
  Prepare(client);
  return FromResult(client.Post(target.c_str(), body, "application/x-www-form-urlencoded"));
}

MarketAnswer MarketGetTls(const std::string& host, const std::string& target, const std::string& caFile) {
  httplib::Client client("https://" + host);
  Prepare(client);
  client.set_ca_cert_path(caFile.c_str());
  client.enable_server_certificate_verification(true);
  return FromResult(client.Get(target.c_str()));
}

}  // namespace jhc::test
