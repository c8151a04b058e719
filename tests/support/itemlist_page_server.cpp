#include "support/itemlist_page_server.hpp"

#include "support/net_test_server.hpp"
#include "text/replace_many.hpp"

namespace jhc::test {

ItemListPageServer::ItemListPageServer(const std::map<std::string, std::string>& pages) {
  // The handler reads m_pages, which is filled once the port (and so the
  // host text) is known; requests only come after the constructor returns.
  m_server = std::make_unique<NetTestServer>([this](const ReceivedRequest& request) {
    const auto page = m_pages.find(request.target);
    if (request.method != "GET" || page == m_pages.end()) return Reply{HttpResponse(404, "", "", "text/html")};
    return Reply{HttpResponse(200, page->second, "", "text/html; charset=gbk")};
  });
  const std::string host = m_server->hostPort();
  for (auto& [target, body] : pages)
    m_pages.emplace(ReplaceMany(target, {{"{host}", host}}), ReplaceMany(body, {{"{host}", host}}));
}

ItemListPageServer::~ItemListPageServer() = default;

std::string ItemListPageServer::host() const { return m_server->hostPort(); }

std::vector<std::string> ItemListPageServer::targets() const {
  std::vector<std::string> out;
  for (const ReceivedRequest& r : m_server->requests()) out.push_back(r.target);
  return out;
}

}  // namespace jhc::test
