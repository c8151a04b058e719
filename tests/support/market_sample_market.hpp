#pragma once
// The sample marketplace as a test fixture: starts the server binary on free
// loopback ports with its own temporary folder, waits until every listener is
// bound, and stops it (kill + wait) when the object goes.
//
//   jhc::test::SampleMarket market;                 // or SampleMarket({"--security-share", "1"})
//   market.marketHost()      "127.0.0.1:PORT"  (MarketplaceItemHost and the services)
//   market.shopHost("shop-a") "127.0.1.1:PORT"
//   market.startupIni()      ready start-up configuration for these addresses
//   market.requests()        every request the server has answered so far
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace jhc::test {

// One line of the request log.
struct MarketRequest {
  long sequence = 0;
  std::string scheme;    // "http" or "https"
  std::string listener;  // the address:port the request came in on
  std::string method;
  std::string target;   // path and query as sent
  int status = 0;       // 0 when the connection was dropped or stalled
  std::string fault;    // "-", "drop", "stall", "garbage" or "security"
  std::string host;     // the Host header
  std::string headers;  // every header as "Name: value" lines joined by "\n"
  std::string body;
};

struct MarketCredential {
  std::string appKey;
  std::string appSecret;
};

class SampleMarket {
 public:
  // extraArguments go to the server's command line (knobs such as
  // "--latency-ms", "--drop-share", "--security-share"). Throws
  // std::runtime_error with the server's own message when it does not start.
  explicit SampleMarket(std::vector<std::string> extraArguments = {});
  ~SampleMarket();
  SampleMarket(const SampleMarket&) = delete;
  SampleMarket& operator=(const SampleMarket&) = delete;

  int port() const { return m_port; }
  int tlsPort() const { return m_tlsPort; }
  const std::string& marketHost() const { return m_marketHost; }      // MarketplaceItemHost
  const std::string& mallHost() const { return m_mallHost; }          // MallItemHost
  const std::string& securityHost() const { return m_securityHost; }  // SecurityCheckHost
  const std::string& stockHost() const { return m_stockHost; }        // SkuStockHost (TLS)
  std::string shopHost(const std::string& shopKey) const;             // empty for an unknown shop
  std::string baseUrl() const { return "http://" + m_marketHost; }
  std::string tlsBaseUrl() const { return "https://" + m_stockHost; }

  const std::filesystem::path& folder() const { return m_folder.path(); }
  std::filesystem::path startupIni() const { return m_folder / "startup.ini"; }
  std::filesystem::path credentialsFile() const { return m_folder / "credentials.txt"; }
  std::filesystem::path caFile() const { return m_folder / "market-ca.pem"; }
  std::filesystem::path requestLogFile() const { return m_folder / "requests.log"; }

  // The pairs of the credentials file, in file order.
  std::vector<MarketCredential> credentials() const;
  // The pair whose key ends in the given two characters ("99" proxy, "88" direct, other: open platform).
  MarketCredential credentialFor(const std::string& lastTwo) const;
  std::vector<MarketRequest> requests() const;
  // Requests whose target contains the text.
  std::vector<MarketRequest> requestsTo(const std::string& targetPart) const;

  // The server binary the tests use.
  static std::filesystem::path binary();

 private:
  TempDir m_folder;
  pid_t m_pid = -1;
  int m_port = 0;
  int m_tlsPort = 0;
  std::string m_marketHost, m_mallHost, m_securityHost, m_stockHost;
  std::map<std::string, std::string> m_shopHosts;
};

}  // namespace jhc::test
