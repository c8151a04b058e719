#include "market_server.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#include <httplib.h>
#include <openssl/rand.h>

#include "test_ca.hpp"
#include "text/codepage.hpp"
#include "text/md5_hex.hpp"

namespace market {
namespace {

const char* const kMallAddress = "127.0.0.2";
const char* const kSecurityAddress = "127.0.0.4";

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes for the credentials");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : raw) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text, bool plusIsSpace) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// name/value pairs of a query or form body, in the order they were sent.
std::vector<std::pair<std::string, std::string>> OrderedPairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      pairs.emplace_back(PercentDecoded(piece.substr(0, eq), true),
                         eq == std::string::npos ? std::string() : PercentDecoded(piece.substr(eq + 1), true));
    }
    start = end + 1;
  }
  return pairs;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void WriteSecretFile(const std::filesystem::path& path, const std::string& text) {
  // Created owner-only from the first byte, never widened afterwards.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(path.string() + ": cannot be written");
  const bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) throw std::runtime_error(path.string() + ": cannot be written");
}

void WritePlainFile(const std::filesystem::path& path, const std::string& text) {
  const auto temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
  }
  std::filesystem::rename(temp, path);
}

const char* const kGbkHtml = "text/html; charset=gbk";
const char* const kUtf8Json = "application/json; charset=utf-8";

// The content type of one of the vendor's page files: an HTML page in the
// charset it declares, its stylesheet and pictures by their extension.
std::string VendorFileType(const std::filesystem::path& file, const std::string& bytes) {
  const std::string ext = file.extension().string();
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  const std::string head = bytes.substr(0, 1024);
  const std::string marker = "<meta charset=\"";
  const auto at = head.find(marker);
  const auto end = at == std::string::npos ? at : head.find('"', at + marker.size());
  if (end == std::string::npos) return "text/html";
  return "text/html; charset=" + head.substr(at + marker.size(), end - at - marker.size());
}

// The bytes of a file directly in folder named name; nothing for a name
// that would leave the folder or a file that is not there.
std::optional<std::string> FileInFolder(const std::filesystem::path& folder, const std::string& name) {
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.front() == '.')
    return std::nullopt;
  std::ifstream in(folder / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

bool ShareCounter::next(double share) {
  if (share <= 0) return false;
  if (share >= 1) return true;
  const std::uint64_t n = ++m_count;
  return std::floor(static_cast<double>(n) * share) > std::floor(static_cast<double>(n - 1) * share);
}

MarketServer::MarketServer(Options options, Catalogue catalogue)
    : m_options(std::move(options)), m_catalogue(std::move(catalogue)) {
  if (m_options.host.rfind("127.", 0) != 0)
    throw std::runtime_error("--host must be a loopback address (127.x.y.z): " + m_options.host);
  for (const char* reserved : {kMallAddress, kSecurityAddress})
    if (m_options.host == reserved) throw std::runtime_error(m_options.host + " is taken by the mall or the check");
  for (const Shop& shop : m_catalogue.shops)
    if (shop.address == m_options.host || shop.address == kMallAddress || shop.address == kSecurityAddress)
      throw std::runtime_error("shop " + shop.key + " shares an address with another host");

  // One pair per item-data back end; the last two key characters select it.
  m_credentials = {{"23100012", RandomHex(16)}, {"23100099", RandomHex(16)}, {"23100088", RandomHex(16)}};

  TestCa ca = MakeTestCa(m_options.host);
  m_caPem = ca.caPem;
  m_tlsServer = std::make_unique<httplib::SSLServer>(ca.serverCert.get(), ca.serverKey.get());
  if (!m_tlsServer->is_valid()) throw std::runtime_error("the TLS listener cannot be set up");

  makeServers();
  configure(*m_tlsServer);

  if (m_options.requestLog == "-") {
    m_logToStdout = true;
  } else if (!m_options.requestLog.empty()) {
    m_log.open(m_options.requestLog, std::ios::binary | std::ios::app);
    if (!m_log) throw std::runtime_error(m_options.requestLog.string() + ": cannot be written");
  }
}

MarketServer::~MarketServer() { stop(); }

void MarketServer::makeServers() {
  // Closing the sockets of a failed attempt happens when its servers go.
  m_servers.clear();
  std::vector<std::string> addresses = {m_options.host, kMallAddress, kSecurityAddress};
  for (const Shop& shop : m_catalogue.shops) addresses.push_back(shop.address);
  for (const std::string& address : addresses) m_servers.emplace_back(address, std::make_unique<httplib::Server>());
  for (auto& entry : m_servers) configure(*entry.second);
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

void MarketServer::configure(httplib::Server& server) {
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
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
  server.Get(".*", handler);
  server.Post(".*", handler);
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
  const auto dir = std::filesystem::absolute(m_options.configDir);
  std::filesystem::create_directories(dir);
  const std::string base = "http://" + m_hosts.market;
  const std::string vendor = base + "/vendor/";
  std::string ini;
  ini += "; Start-up configuration for the sample marketplace on this machine's loopback addresses.\n";
  ini += "[Endpoints]\n";
  ini += "MarketplaceItemHost=" + m_hosts.market + "\n";
  ini += "MallItemHost=" + m_hosts.mall + "\n";
  ini += "MobileDetailHost=" + m_hosts.market + "\n";
  ini += "DescCdnHost=" + m_hosts.market + "\n";
  ini += "CategoryPropsHost=" + m_hosts.market + "\n";
  ini += "SkuStockHost=" + m_hosts.stock + "\n";
  ini += "SecurityCheckHost=" + m_hosts.security + "\n";
  ini += "OpenPlatformHost=" + m_hosts.market + "\n";
  ini += "ProxyItemHost=" + m_hosts.market + "\n";
  ini += "DirectItemServiceBase=" + base + "/direct/item.htm?id=\n";
  ini += "MarketplaceLoginHost=" + m_hosts.stock + "\n";
  ini += "VendorServiceBase=" + vendor + "\n";
  ini += "HelpAnnouncementPage=" + vendor + "help.htm\n";
  ini += "SideAnnouncementPage=" + vendor + "notice.htm\n";
  ini += "VendorChatPage=" + vendor + "chat.htm\n";
  ini += "FailureHelpPage=" + vendor + "why-failed.htm\n";
  ini += "UploadHelpPage=" + vendor + "upload-help.htm\n";
  ini += "\n[Credentials]\nFile=credentials.txt\n";
  ini += "\n[Network]\nCaFile=" + (dir / "market-ca.pem").string() + "\n";
  WritePlainFile(dir / "market-ca.pem", m_caPem);
  std::string credentials = "# appKey:appSecret, one pair a line; the last two key digits choose the back end\n";
  for (const Credential& c : m_credentials) credentials += c.appKey + ":" + c.appSecret + "\n";
  WriteSecretFile(dir / "credentials.txt", credentials);
  WritePlainFile(dir / "startup.ini", ini);
}

void MarketServer::run() {
  std::vector<std::thread> threads;
  for (auto& entry : m_servers) threads.emplace_back([server = entry.second.get()] { server->listen_after_bind(); });
  threads.emplace_back([this] { m_tlsServer->listen_after_bind(); });
  if (m_relay) threads.emplace_back([this] { m_relay->run(); });
  for (auto& thread : threads) thread.join();
}

void MarketServer::stop() {
  {
    std::lock_guard lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopCondition.notify_all();
  for (auto& entry : m_servers) entry.second->stop();
  if (m_tlsServer) m_tlsServer->stop();
  if (m_relay) m_relay->stop();
}

void MarketServer::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(m_stopMutex);
  m_stopCondition.wait_for(lock, duration, [this] { return m_stopping; });
}

void MarketServer::drop(httplib::Response& res) {
  // The headers go out, then the connection closes before the body: the
  // client sees a transfer that broke off.
  res.status = 200;
  res.set_content_provider(1024, "text/html", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

void MarketServer::handle(const httplib::Request& req, httplib::Response& res) {
  const bool secure = req.ssl != nullptr;
  // The public port, also when a relay stands in front of the listener.
  const std::string listener = req.local_addr + ":" + std::to_string(secure ? m_tlsPort : m_port);
  std::string fault;
  const Knobs& knobs = m_options.knobs;
  const bool eligible = knobs.faultMatch.empty() || req.target.find(knobs.faultMatch) != std::string::npos;
  if (knobs.latencyMs > 0) pause(std::chrono::milliseconds(knobs.latencyMs));
  if (eligible && m_stallCounter.next(knobs.stallShare)) {
    logRequest(req, secure, listener, 0, "stall");
    pause(std::chrono::seconds(knobs.stallSeconds));
    drop(res);
    return;
  }
  if (eligible && m_dropCounter.next(knobs.dropShare)) {
    logRequest(req, secure, listener, 0, "drop");
    drop(res);
    return;
  }
  if (eligible && m_garbageCounter.next(knobs.garbageShare)) {
    std::mt19937_64 random(knobs.seed + m_garbageRound++);
    std::string bytes(512 + random() % 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    res.status = 200;
    res.set_content(bytes, "text/html");
    logRequest(req, secure, listener, 200, "garbage");
    return;
  }
  const std::string contentType = route(req, res, secure, fault);
  if (fault == "stall") {
    logRequest(req, secure, listener, 0, fault);
    pause(std::chrono::seconds(knobs.stallSeconds));
    drop(res);
    return;
  }
  if (!contentType.empty()) res.set_header("Content-Type", contentType);
  logRequest(req, secure, listener, res.status, fault.empty() ? "-" : fault);
}

std::string MarketServer::route(const httplib::Request& req, httplib::Response& res, bool secure, std::string& fault) {
  const std::string& path = req.path;
  const std::string address = req.local_addr;
  res.status = 200;
  auto notFound = [&res] {
    res.status = 404;
    res.body = PlainPage("404 Not Found", "<h1>404 Not Found</h1>");
    return std::string(kGbkHtml);
  };
  auto item = [&](const std::string& key) { return m_catalogue.findItem(req.get_param_value(key.c_str())); };

  if (!secure && address == kSecurityAddress) {
    res.body = SecurityPage(m_hosts);
    return kGbkHtml;
  }
  if (!secure)
    if (const Shop* shop = m_catalogue.findShopByAddress(address)) {
      routeShop(*shop, req, res, fault);
      return kGbkHtml;
    }

  if (path.rfind("/pic/", 0) == 0 || path.rfind("/taobao/pic/", 0) == 0) {
    routePicture(path, res, fault);
    return {};
  }
  if (secure) {
    if (path == "/sib.htm") {
      const Item* found = item("itemId");
      if (!found) return notFound();
      res.body = StockAnswer(*found);
      return "text/javascript; charset=gbk";
    }
    if (path == "/") {
      res.body = PlainPage("登录-淘宝网",
                           "<form id=\"J_Login\"><input name=\"TPL_username\" /><input type=\"password\" "
                           "name=\"TPL_password\" /><button>登录</button></form>");
      return kGbkHtml;
    }
    return notFound();
  }
  if (path == "/item.htm" || path == "/direct/item.htm") {
    const Item* found = item("id");
    if (!found) return notFound();
    res.body = ItemPage(*found, m_hosts);
    return kGbkHtml;
  }
  if (path == "/item_get") {
    routeProxy(req, res);
    return {};
  }
  if (path == "/router/rest") {
    routeOpenPlatform(req, res);
    return {};
  }
  if (path == "/cache/wdetail/5.0/") {
    const Item* found = item("id");
    res.body = found ? MobileDetail(*found, m_hosts)
                     : "{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"ERR_ITEM_NOT_FOUND::宝贝不存在\"],\"data\":{}}";
    return kUtf8Json;
  }
  if (path == "/cache/wdesc/5.0") {
    const Item* found = item("id");
    if (!found) return notFound();
    res.body = OrdinaryDescription(*found, m_hosts);
    return "text/javascript; charset=gbk";
  }
  if (path.rfind("/itemdesc/", 0) == 0 && EndsWith(path, ".js")) {
    const Item* found = m_catalogue.findItem(path.substr(10, path.size() - 13));
    if (!found) return notFound();
    res.body = MallDescription(*found, m_hosts);
    return "text/javascript; charset=gbk";
  }
  if (path == "/cache/mtop.wdetail.getItemDescx/4.1/") {
    const std::string data = req.get_param_value("data");
    const std::string marker = "\"item_num_id\":\"";
    const auto at = data.find(marker);
    const auto end = at == std::string::npos ? at : data.find('"', at + marker.size());
    const Item* found = end == std::string::npos
                            ? nullptr
                            : m_catalogue.findItem(data.substr(at + marker.size(), end - at - marker.size()));
    res.body = found ? WirelessDescription(*found, m_hosts)
                     : "{\"api\":\"mtop.wdetail.getItemDescx\",\"v\":\"4.1\",\"ret\":[\"FAIL_SYS_ILLEGAL_ARGUMENT::"
                       "参数错误\"],\"data\":{}}";
    return kUtf8Json;
  }
  if (path == "/apitools/ajax_props.do" && req.get_param_value("act") == "props") {
    const std::string cid = req.get_param_value("cid");
    const auto it = m_catalogue.categories.find(cid);
    res.body = CategoryProps(it == m_catalogue.categories.end() ? nullptr : &it->second, cid);
    return kUtf8Json;
  }
  if (path.rfind("/vendor/", 0) == 0) {
    const std::string name = path.substr(8);
    std::optional<std::string> bytes = FileInFolder(m_options.pages, name);
    if (!bytes) return notFound();
    res.body = std::move(*bytes);
    return VendorFileType(name, res.body);
  }
  return notFound();
}

void MarketServer::routeShop(const Shop& shop, const httplib::Request& req, httplib::Response& res,
                             std::string& fault) {
  const std::string& path = req.path;
  const std::string host = shop.address + ":" + std::to_string(m_port);
  std::string scid = req.get_param_value("scid");
  std::string catId = req.get_param_value("catId");
  const bool search = path == "/" + host + "/search.htm" || path == "/search.htm";
  const bool categoryPage = path.rfind("/category-", 0) == 0 && EndsWith(path, ".htm");
  // "categoryp" addresses are searches the system uses whole: the shop's own listing.
  const bool wholeSearch = path.rfind("/categoryp", 0) == 0 || path == "/search_auction.htm";
  if (!search && !categoryPage && !wholeSearch) {
    if (path == "/" || path == "/index.htm") {
      res.body = PlainPage(shop.name + "-淘宝网", "<div class=\"shop-name\">" + shop.name + "</div>");
      return;
    }
    res.status = 404;
    res.body = PlainPage("404 Not Found", "<h1>404 Not Found</h1>");
    return;
  }
  if (m_securityCounter.next(m_options.knobs.securityShare)) {
    fault = "security";
    res.body = SecurityPage(m_hosts);
    return;
  }
  if (categoryPage) {
    catId = path.substr(10, path.size() - 14);
    catId = catId.substr(0, catId.find('-'));
  }
  const ListingShape* shape = &shop.listing;
  for (const ListingShape& s : shop.scids)
    if (!scid.empty() && s.key == scid) shape = &s;
  for (const ListingShape& s : shop.catIds)
    if (!catId.empty() && s.key == catId) shape = &s;
  if (shape == &shop.listing) scid.clear(), catId.clear();
  int page = 1;
  try {
    if (req.has_param("pageNum")) page = std::stoi(req.get_param_value("pageNum"));
  } catch (const std::exception&) {
    page = 1;
  }
  res.body = ListingPage(shop, *shape, m_catalogue.listingItems(shop, scid, catId), page, m_hosts);
}

void MarketServer::routeProxy(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Content-Type", kUtf8Json);
  if (req.method != "POST") {
    res.body = ProxyError("POST only");
    return;
  }
  std::string id, m;
  for (const auto& [name, value] : OrderedPairs(req.body)) {
    if (name == "_id") id = value;
    if (name == "m") m = value;
  }
  bool signedOk = false;
  for (const Credential& c : m_credentials)
    if (EndsWith(c.appKey, "99") && !m.empty() && m == jhc::Md5Hex(id + c.appSecret)) signedOk = true;
  if (!signedOk) {
    res.body = ProxyError("invalid m");
    return;
  }
  const Item* item = m_catalogue.findItem(id);
  if (!item) {
    res.body = ProxyError("item not found");
    return;
  }
  res.set_header("Content-Type", kGbkHtml);
  res.body = ItemPage(*item, m_hosts);
}

void MarketServer::routeOpenPlatform(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Content-Type", "text/xml; charset=utf-8");
  const auto question = req.target.find('?');
  const auto pairs = OrderedPairs(question == std::string::npos ? std::string() : req.target.substr(question + 1));
  std::string sign, appKey, method, numIid;
  std::vector<std::pair<std::string, std::string>> signedPairs;
  for (const auto& [name, value] : pairs) {
    if (name == "sign") {
      sign = value;
      continue;
    }
    if (name == "app_key") appKey = value;
    if (name == "method") method = value;
    if (name == "num_iid") numIid = value;
    if (!name.empty() && !value.empty()) signedPairs.emplace_back(name, value);
  }
  const auto credential =
      std::find_if(m_credentials.begin(), m_credentials.end(), [&](const Credential& c) { return c.appKey == appKey; });
  if (appKey.empty() || credential == m_credentials.end()) {
    res.body = OpenPlatformError(29, "Invalid app Key", "isv.appkey-not-exists");
    return;
  }
  if (sign.empty()) {
    res.body = OpenPlatformError(40, "Missing required arguments:sign", "");
    return;
  }
  // The gateway signs the parameters sorted by name, byte by byte.
  std::stable_sort(signedPairs.begin(), signedPairs.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  std::string text = credential->appSecret;
  for (const auto& [name, value] : signedPairs) text += name + value;
  text += credential->appSecret;
  if (sign != Upper(jhc::Md5Hex(text))) {
    res.body = OpenPlatformError(25, "Invalid signature", "");
    return;
  }
  if (method != "taobao.item.get") {
    res.body = OpenPlatformError(22, "Invalid method", "");
    return;
  }
  const Item* item = m_catalogue.findItem(numIid);
  if (!item) {
    res.body = OpenPlatformError(41, "Invalid arguments:num_iid", "isv.item-not-exist");
    return;
  }
  res.set_header("Content-Type", kGbkHtml);
  res.body = ItemPage(*item, m_hosts);
}

void MarketServer::routePicture(const std::string& path, httplib::Response& res, std::string& fault) {
  const std::string rest = path.substr(path.find("pic/") + 4);
  const std::string kind = rest.substr(0, rest.find('/'));
  if (kind == "stall") {
    fault = "stall";
    return;
  }
  const std::string bytes = PictureBytes(kind, path);
  if (kind == "missing" || bytes.empty()) {
    res.status = 404;
    res.set_content(PlainPage("404 Not Found", "<h1>404 Not Found</h1>"), kGbkHtml);
    return;
  }
  res.set_content(bytes, PictureContentType(kind).c_str());
}

void MarketServer::logRequest(const httplib::Request& req, bool secure, const std::string& listener, int status,
                              const std::string& fault) {
  if (!m_log.is_open() && !m_logToStdout) return;
  std::string headers;
  for (const auto& [name, value] : req.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers += (headers.empty() ? "" : "\n") + name + ": " + value;
  }
  std::lock_guard lock(m_logMutex);
  std::ostream& log = m_logToStdout ? std::cout : static_cast<std::ostream&>(m_log);
  log << ++m_sequence << '\t' << (secure ? "https" : "http") << '\t' << listener << '\t' << req.method << '\t'
      << Escaped(req.target) << '\t' << status << '\t' << fault << '\t' << Escaped(req.get_header_value("Host")) << '\t'
      << Escaped(headers) << '\t' << Escaped(req.body) << '\n';
  log.flush();
}

}  // namespace market
