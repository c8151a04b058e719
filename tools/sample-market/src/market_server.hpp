#pragma once
// The sample marketplace: HTTP listeners on several loopback addresses (the
// marketplace, the mall, the security check, one per shop) sharing one port,
// and a TLS listener for the secure services.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue.hpp"
#include "faults.hpp"
#include "link_relay.hpp"
#include "pages.hpp"
#include "request_log.hpp"
#include "routes.hpp"
#include "secrets.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace market {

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
  // Latency and faults, played before routing (for a request with a body,
  // once routed); true when a fault took the answer.
  bool delayOrFault(const httplib::Request& req, httplib::Response& res);
  void serve(const Routes::Route& route, const httplib::Request& req, httplib::Response& res);
  // The listener as the request log names it: address and public port.
  std::string listenerOf(const httplib::Request& req) const;
  void configure(httplib::Server& server, Listener listener);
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

  Faults m_faults;
  RequestLog m_log;
  Routes m_routes;
};

}  // namespace market
