#include "routes.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <httplib.h>

#include "text/md5_hex.hpp"

namespace market {
namespace {

const char* const kGbkHtml = "text/html; charset=gbk";
const char* const kUtf8Json = "application/json; charset=utf-8";
const char* const kGbkScript = "text/javascript; charset=gbk";

// Patterns match the whole decoded path; [\s\S] also takes a line feed.
std::string RegexEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}
std::string Exact(const std::string& path) { return RegexEscaped(path); }
std::string Prefix(const std::string& head) { return RegexEscaped(head) + "[\\s\\S]*"; }
std::string Around(const std::string& head, const std::string& tail) {
  return RegexEscaped(head) + "[\\s\\S]*" + RegexEscaped(tail);
}
const char* const kAnyPath = "[\\s\\S]*";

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

Routes::Routes(const Catalogue& catalogue, const Hosts& hosts, const int& port,
               const std::vector<Credential>& credentials, std::filesystem::path pages, double securityShare,
               double webpShare)
    : m_catalogue(catalogue),
      m_hosts(hosts),
      m_port(port),
      m_credentials(credentials),
      m_pages(std::move(pages)),
      m_securityShare(securityShare),
      m_webpShare(webpShare) {}

const std::vector<Routes::Route>& Routes::table(Listener listener) {
  static const std::vector<Route> market = {
      {Prefix("/pic/"), &Routes::picture},
      {Prefix("/taobao/pic/"), &Routes::picture},
      {Exact("/item.htm"), &Routes::itemPage},
      {Exact("/direct/item.htm"), &Routes::itemPage},
      {Exact("/item_get"), &Routes::proxy},
      {Exact("/router/rest"), &Routes::openPlatform},
      {Exact("/cache/wdetail/5.0/"), &Routes::mobileDetail},
      {Exact("/cache/wdesc/5.0"), &Routes::ordinaryDescription},
      {Around("/itemdesc/", ".js"), &Routes::mallDescription},
      {Exact("/cache/mtop.wdetail.getItemDescx/4.1/"), &Routes::wirelessDescription},
      {Exact("/apitools/ajax_props.do"), &Routes::categoryProps},
      {Prefix("/vendor/"), &Routes::vendorFile},
      {kAnyPath, &Routes::notFound},
  };
  static const std::vector<Route> secure = {
      {Prefix("/pic/"), &Routes::picture}, {Prefix("/taobao/pic/"), &Routes::picture},
      {Exact("/sib.htm"), &Routes::stock}, {Exact("/"), &Routes::login},
      {kAnyPath, &Routes::notFound},
  };
  static const std::vector<Route> shop = {{kAnyPath, &Routes::shop}};
  static const std::vector<Route> security = {{kAnyPath, &Routes::security}};
  switch (listener) {
    case Listener::Market:
      return market;
    case Listener::Secure:
      return secure;
    case Listener::Shop:
      return shop;
    case Listener::Security:
      break;
  }
  return security;
}

const Item* Routes::itemNamed(const httplib::Request& req, const char* param) const {
  return m_catalogue.findItem(req.get_param_value(param));
}

std::string Routes::notFound(const httplib::Request&, httplib::Response& res, std::string&) {
  res.status = 404;
  res.body = PlainPage("404 Not Found", "<h1>404 Not Found</h1>");
  return kGbkHtml;
}

std::string Routes::security(const httplib::Request&, httplib::Response& res, std::string&) {
  res.body = SecurityPage(m_hosts);
  return kGbkHtml;
}

std::string Routes::picture(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const std::string& path = req.path;
  const std::string rest = path.substr(path.find("pic/") + 4);
  const std::string kind = rest.substr(0, rest.find('/'));
  if (kind == "stall") {
    fault = "stall";
    return {};
  }
  // A share of the JPEG pictures comes as WebP, as a real picture space
  // serves them to some clients; by address, so every run gets the same.
  const bool asWebp = kind == "jpeg" && m_webpShare > 0 &&
                      std::stoul(jhc::Md5Hex(path).substr(0, 4), nullptr, 16) < m_webpShare * 65536;
  const std::string bytes = PictureBytes(asWebp ? "webp" : kind, path);
  if (kind == "missing" || bytes.empty()) {
    res.status = 404;
    res.set_content(PlainPage("404 Not Found", "<h1>404 Not Found</h1>"), kGbkHtml);
    return {};
  }
  res.set_content(bytes, PictureContentType(asWebp ? "webp" : kind).c_str());
  return {};
}

std::string Routes::stock(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const Item* found = itemNamed(req, "itemId");
  if (!found) return notFound(req, res, fault);
  res.body = StockAnswer(*found);
  return kGbkScript;
}

std::string Routes::login(const httplib::Request&, httplib::Response& res, std::string&) {
  res.body = PlainPage("登录-淘宝网",
                       "<form id=\"J_Login\"><input name=\"TPL_username\" /><input type=\"password\" "
                       "name=\"TPL_password\" /><button>登录</button></form>");
  return kGbkHtml;
}

std::string Routes::itemPage(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const Item* found = itemNamed(req, "id");
  if (!found) return notFound(req, res, fault);
  res.body = ItemPage(*found, m_hosts);
  return kGbkHtml;
}

std::string Routes::mobileDetail(const httplib::Request& req, httplib::Response& res, std::string&) {
  const Item* found = itemNamed(req, "id");
  res.body = found ? MobileDetail(*found, m_hosts)
                   : "{\"api\":\"wdetail\",\"v\":\"5.0\",\"ret\":[\"ERR_ITEM_NOT_FOUND::宝贝不存在\"],\"data\":{}}";
  return kUtf8Json;
}

std::string Routes::ordinaryDescription(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const Item* found = itemNamed(req, "id");
  if (!found) return notFound(req, res, fault);
  res.body = OrdinaryDescription(*found, m_hosts);
  return kGbkScript;
}

std::string Routes::mallDescription(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const std::string& path = req.path;
  const Item* found = m_catalogue.findItem(path.substr(10, path.size() - 13));
  if (!found) return notFound(req, res, fault);
  res.body = MallDescription(*found, m_hosts);
  return kGbkScript;
}

std::string Routes::wirelessDescription(const httplib::Request& req, httplib::Response& res, std::string&) {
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

std::string Routes::categoryProps(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  if (req.get_param_value("act") != "props") return notFound(req, res, fault);
  const std::string cid = req.get_param_value("cid");
  const auto it = m_catalogue.categories.find(cid);
  res.body = CategoryProps(it == m_catalogue.categories.end() ? nullptr : &it->second, cid);
  return kUtf8Json;
}

std::string Routes::vendorFile(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const std::string name = req.path.substr(8);
  std::optional<std::string> bytes = FileInFolder(m_pages, name);
  if (!bytes) return notFound(req, res, fault);
  res.body = std::move(*bytes);
  return VendorFileType(name, res.body);
}

std::string Routes::shop(const httplib::Request& req, httplib::Response& res, std::string& fault) {
  const Shop* found = m_catalogue.findShopByAddress(req.local_addr);
  if (!found) return notFound(req, res, fault);
  const Shop& shop = *found;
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
      return kGbkHtml;
    }
    res.status = 404;
    res.body = PlainPage("404 Not Found", "<h1>404 Not Found</h1>");
    return kGbkHtml;
  }
  if (m_securityCounter.next(m_securityShare)) {
    fault = "security";
    res.body = SecurityPage(m_hosts);
    return kGbkHtml;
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
  return kGbkHtml;
}

std::string Routes::proxy(const httplib::Request& req, httplib::Response& res, std::string&) {
  res.set_header("Content-Type", kUtf8Json);
  if (req.method != "POST") {
    res.body = ProxyError("POST only");
    return {};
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
    return {};
  }
  const Item* item = m_catalogue.findItem(id);
  if (!item) {
    res.body = ProxyError("item not found");
    return {};
  }
  res.set_header("Content-Type", kGbkHtml);
  res.body = ItemPage(*item, m_hosts);
  return {};
}

std::string Routes::openPlatform(const httplib::Request& req, httplib::Response& res, std::string&) {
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
    return {};
  }
  if (sign.empty()) {
    res.body = OpenPlatformError(40, "Missing required arguments:sign", "");
    return {};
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
    return {};
  }
  if (method != "taobao.item.get") {
    res.body = OpenPlatformError(22, "Invalid method", "");
    return {};
  }
  const Item* item = m_catalogue.findItem(numIid);
  if (!item) {
    res.body = OpenPlatformError(41, "Invalid arguments:num_iid", "isv.item-not-exist");
    return {};
  }
  res.set_header("Content-Type", kGbkHtml);
  res.body = ItemPage(*item, m_hosts);
  return {};
}

}  // namespace market
