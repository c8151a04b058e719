#include "market_server.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <httplib.h>

#include "startup_config.hpp"
#include "test_ca.hpp"

namespace market {
namespace {

const char* const kMallAddress = "127.0.0.2";
const char* const kSecurityAddress = "127.0.0.4";

// A POST's body is read only after the pre-routing hook: a fault answered
// there would leave the body unread on a kept-alive connection, where it
// would be taken for the next request. Such requests meet their latency and
// faults once routed, with the body read.
bool BodyFollows(const httplib::Request& req) { return req.method != "GET" && req.method != "HEAD"; }

}  // namespace

MarketServer::MarketServer(Options options, Catalogue catalogue)
    : m_options(std::move(options)),
      m_catalogue(std::move(catalogue)),
      m_faults(m_options.knobs),
      m_log(m_options.requestLog),
      m_routes(m_catalogue, m_hosts, m_port, m_credentials, m_options.pages, m_options.knobs.securityShare,
               m_options.knobs.webpShare) {
  if (m_options.host.rfind("127.", 0) != 0)
    throw std::runtime_error("--host must be a loopback address (127.x.y.z): " + m_options.host);
  for (const char* reserved : {kMallAddress, kSecurityAddress})
    if (m_options.host == reserved) throw std::runtime_error(m_options.host + " is taken by the mall or the check");
  for (const Shop& shop : m_catalogue.shops)
    if (shop.address == m_options.host || shop.address == kMallAddress || shop.address == kSecurityAddress)
      throw std::runtime_error("shop " + shop.key + " shares an address with another host");

  m_credentials = MakeCredentials();

  TestCa ca = MakeTestCa(m_options.host);
  m_caPem = ca.caPem;
  m_tlsServer = std::make_unique<httplib::SSLServer>(ca.serverCert.get(), ca.serverKey.get());
  if (!m_tlsServer->is_valid()) throw std::runtime_error("the TLS listener cannot be set up");

  makeServers();
  configure(*m_tlsServer, Listener::Secure);
}

MarketServer::~MarketServer() { stop(); }

void MarketServer::makeServers() {
  // Closing the sockets of a failed attempt happens when its servers go.
  m_servers.clear();
  std::vector<std::pair<std::string, Listener>> listeners = {
      {m_options.host, Listener::Market}, {kMallAddress, Listener::Market}, {kSecurityAddress, Listener::Security}};
  for (const Shop& shop : m_catalogue.shops) listeners.emplace_back(shop.address, Listener::Shop);
  for (const auto& [address, listener] : listeners) {
    m_servers.emplace_back(address, std::make_unique<httplib::Server>());
    configure(*m_servers.back().second, listener);
  }
}

void MarketServer::widenBacklogs() {
  // httplib listens with a backlog of 5: a burst of connections (five workers
  // sending an item's requests together) would have SYNs dropped and wait a
  // second for their retry, a failure no fault of ours caused. Linux takes a
  // second listen() on a listening socket as its new backlog; sockets of
  // binds that failed are closed and no longer listening.
  for (socket_t sock : m_listenSockets) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(sock, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening == 1) ::listen(sock, 1024);
  }
  m_listenSockets.clear();
}

void MarketServer::configure(httplib::Server& server, Listener listener) {
  const int threads = std::max(2, m_options.threads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Small answers go out at once instead of waiting on delayed acknowledgements,
  // which would skew every latency measured against the marketplace. Set on
  // the listening socket; Linux hands it on to every accepted connection.
  server.set_tcp_nodelay(true);
  server.set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    m_listenSockets.push_back(sock);
  });
  server.set_keep_alive_max_count(100);
  server.set_read_timeout(5, 0);
  server.set_payload_max_length(1 << 20);
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (BodyFollows(req)) return httplib::Server::HandlerResponse::Unhandled;
    return delayOrFault(req, res) ? httplib::Server::HandlerResponse::Handled
                                  : httplib::Server::HandlerResponse::Unhandled;
  });
  for (const Routes::Route& route : Routes::table(listener)) {
    auto handler = [this, &route](const httplib::Request& req, httplib::Response& res) { serve(route, req, res); };
    server.Get(route.pattern, handler);
    server.Post(route.pattern, handler);
  }
}

bool MarketServer::bindAll(int port) {
  m_port = 0;
  for (auto& [address, server] : m_servers) {
    if (m_relay) {
      // The real listener takes any port; the relay holds the public one.
      const int inner = server->bind_to_any_port(address);
      if (inner <= 0) return false;
      const int bound = m_relay->listen(address, port, inner);
      if (bound <= 0) return false;
      port = bound;
    } else if (port == 0) {
      port = server->bind_to_any_port(address);
      if (port <= 0) return false;
    } else if (!server->bind_to_port(address, port)) {
      return false;
    }
  }
  m_port = port;
  return true;
}

void MarketServer::bind() {
  if (m_options.knobs.linkLatencyMs > 0)
    m_relay = std::make_unique<LinkRelay>(std::chrono::milliseconds(m_options.knobs.linkLatencyMs));
  // Every address listens on the same port, so one port number describes all
  // hosts; a port taken on a later address means starting over on another.
  for (int attempt = 0; attempt < 20 && !bindAll(m_options.port); ++attempt) {
    if (m_options.port != 0) throw std::runtime_error("port " + std::to_string(m_options.port) + " cannot be bound");
    if (m_relay) m_relay->closeListeners();
    makeServers();
  }
  if (m_port == 0) throw std::runtime_error("no free port for the marketplace");
  if (m_relay) {
    const int inner = m_tlsServer->bind_to_any_port(m_options.host);
    m_tlsPort = inner <= 0 ? -1 : m_relay->listen(m_options.host, m_options.tlsPort, inner);
  } else {
    m_tlsPort = m_options.tlsPort == 0
                    ? m_tlsServer->bind_to_any_port(m_options.host)
                    : (m_tlsServer->bind_to_port(m_options.host, m_options.tlsPort) ? m_options.tlsPort : -1);
  }
  if (m_tlsPort <= 0) throw std::runtime_error("the TLS port cannot be bound");
  widenBacklogs();

  const std::string port = ":" + std::to_string(m_port);
  m_hosts.market = m_options.host + port;
  m_hosts.mall = std::string(kMallAddress) + port;
  m_hosts.security = std::string(kSecurityAddress) + port;
  m_hosts.stock = m_options.host + ":" + std::to_string(m_tlsPort);
}

std::vector<std::pair<std::string, std::string>> MarketServer::shopHosts() const {
  std::vector<std::pair<std::string, std::string>> hosts;
  for (const Shop& shop : m_catalogue.shops) hosts.emplace_back(shop.key, shop.address + ":" + std::to_string(m_port));
  return hosts;
}

void MarketServer::writeConfig() const {
  if (m_options.configDir.empty()) return;
  WriteStartupConfig(m_options.configDir, m_hosts, m_caPem, m_credentials);
}

void MarketServer::run() {
  std::vector<std::thread> threads;
  for (auto& entry : m_servers) threads.emplace_back([server = entry.second.get()] { server->listen_after_bind(); });
  threads.emplace_back([this] { m_tlsServer->listen_after_bind(); });
  if (m_relay) threads.emplace_back([this] { m_relay->run(); });
  for (auto& thread : threads) thread.join();
}

void MarketServer::stop() {
  m_faults.stop();
  for (auto& entry : m_servers) entry.second->stop();
  if (m_tlsServer) m_tlsServer->stop();
  if (m_relay) m_relay->stop();
}

std::string MarketServer::listenerOf(const httplib::Request& req) const {
  // The public port, also when a relay stands in front of the listener.
  return req.local_addr + ":" + std::to_string(req.ssl != nullptr ? m_tlsPort : m_port);
}

bool MarketServer::delayOrFault(const httplib::Request& req, httplib::Response& res) {
  const bool secure = req.ssl != nullptr;
  if (m_options.knobs.latencyMs > 0) m_faults.pause(std::chrono::milliseconds(m_options.knobs.latencyMs));
  switch (m_faults.next(req)) {
    case Fault::None:
      return false;
    case Fault::Stall:
      m_log.write(req, secure, listenerOf(req), 0, "stall");
      m_faults.stall(res);
      return true;
    case Fault::Drop:
      m_log.write(req, secure, listenerOf(req), 0, "drop");
      Faults::drop(res);
      return true;
    case Fault::Garbage:
      m_faults.garbage(res);
      m_log.write(req, secure, listenerOf(req), 200, "garbage");
      return true;
  }
  return false;
}

void MarketServer::serve(const Routes::Route& route, const httplib::Request& req, httplib::Response& res) {
  if (BodyFollows(req) && delayOrFault(req, res)) return;
  const bool secure = req.ssl != nullptr;
  res.status = 200;
  std::string fault;
  const std::string contentType = m_routes.answer(route, req, res, fault);
  if (fault == "stall") {
    m_log.write(req, secure, listenerOf(req), 0, fault);
    m_faults.stall(res);
    return;
  }
  if (!contentType.empty()) res.set_header("Content-Type", contentType);
  m_log.write(req, secure, listenerOf(req), res.status, fault.empty() ? "-" : fault);
}

}  // namespace market
