#pragma once
// The sample marketplace: HTTP listeners on several loopback addresses (the
// marketplace, the mall, the security check, one per shop) sharing one port,
// and a TLS listener for the secure services.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue.hpp"
#include "link_relay.hpp"
#include "pages.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace market {

struct Knobs {
  int latencyMs = 0;         // added to every answer
  int linkLatencyMs = 0;     // round trip of a relay in front of every listener (link_relay.hpp)
  double dropShare = 0;      // share of requests whose connection closes mid-answer
  double stallShare = 0;     // share of requests that get no answer until stallSeconds pass
  double garbageShare = 0;   // share of requests answered with random bytes
  double securityShare = 0;  // share of shop result-page reads shown the security check
  int stallSeconds = 60;     // how long a stalled request is held before its connection closes
  std::string faultMatch;    // faults touch only requests whose target contains this text
  std::uint64_t seed = 1;    // garbage bytes are reproducible
};

struct Credential {
  std::string appKey;
  std::string appSecret;
};

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int tlsPort = 0;
  std::filesystem::path catalogue;
  std::filesystem::path pages;      // the vendor's pages: the program's own page files
  std::filesystem::path configDir;  // empty: no start-up configuration written
  std::filesystem::path readyFile;
  std::filesystem::path requestLog;
  int threads = 24;
  Knobs knobs;
};

// A share applied by count, not by chance: with share s the n-th request is
// hit when floor(n*s) grows, so tests get the same requests hit every run.
class ShareCounter {
 public:
  bool next(double share);

 private:
  std::atomic<std::uint64_t> m_count{0};
};

class MarketServer {
 public:
  MarketServer(Options options, Catalogue catalogue);
  ~MarketServer();
  MarketServer(const MarketServer&) = delete;
  MarketServer& operator=(const MarketServer&) = delete;

  // Binds every listener; throws std::runtime_error when an address cannot be bound.
  void bind();
  // Writes startup.ini, credentials.txt and the CA next to them.
  void writeConfig() const;
  // Serves until stop() is called; returns after every listener has ended.
  void run();
  void stop();

  int port() const { return m_port; }
  int tlsPort() const { return m_tlsPort; }
  const Hosts& hosts() const { return m_hosts; }
  // Shop key and host ("127.0.1.1:PORT") of every shop.
  std::vector<std::pair<std::string, std::string>> shopHosts() const;

 private:
  void handle(const httplib::Request& req, httplib::Response& res);
  // Fills the answer and gives its content type (empty when already set).
  std::string route(const httplib::Request& req, httplib::Response& res, bool secure, std::string& fault);
  void routeShop(const Shop& shop, const httplib::Request& req, httplib::Response& res, std::string& fault);
  void routeProxy(const httplib::Request& req, httplib::Response& res);
  void routeOpenPlatform(const httplib::Request& req, httplib::Response& res);
  void routePicture(const std::string& path, httplib::Response& res, std::string& fault);
  // Waits up to the given time, ending early when the server stops.
  void pause(std::chrono::milliseconds duration);
  void drop(httplib::Response& res);
  void logRequest(const httplib::Request& req, bool secure, const std::string& listener, int status,
                  const std::string& fault);
  void configure(httplib::Server& server);
  void widenBacklogs();
  void makeServers();
  // Binds the servers (or, with a link latency, the relay in front of them)
  // on one port shared by every address; false when that port is taken.
  bool bindAll(int port);

  Options m_options;
  Catalogue m_catalogue;
  Hosts m_hosts;
  std::vector<Credential> m_credentials;
  std::string m_caPem;
  int m_port = 0;
  int m_tlsPort = 0;
  std::vector<std::pair<std::string, std::unique_ptr<httplib::Server>>> m_servers;  // address, server
  std::unique_ptr<httplib::Server> m_tlsServer;
  std::unique_ptr<LinkRelay> m_relay;  // only with a link latency
  std::vector<int> m_listenSockets;    // while binding: every listener socket made

  std::mutex m_stopMutex;
  std::condition_variable m_stopCondition;
  bool m_stopping = false;

  std::mutex m_logMutex;
  std::ofstream m_log;
  bool m_logToStdout = false;
  std::uint64_t m_sequence = 0;

  ShareCounter m_dropCounter, m_stallCounter, m_garbageCounter, m_securityCounter;
  std::atomic<std::uint64_t> m_garbageRound{0};
};

}  // namespace market
