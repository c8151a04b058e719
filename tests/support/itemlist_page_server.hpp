#pragma once
// A loopback HTTP server of fixed pages for listing tests: GET of a known
// target answers its body, anything else 404. Started on 127.0.0.1 on a free
// port; stopped when the object goes.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jhc::test {

class NetTestServer;

class ItemListPageServer {
 public:
  // pages: request target ("/shop/search.htm?search=y") -> body bytes; the
  // text "{host}" in either stands for host().
  explicit ItemListPageServer(const std::map<std::string, std::string>& pages);
  ~ItemListPageServer();
  ItemListPageServer(const ItemListPageServer&) = delete;
  ItemListPageServer& operator=(const ItemListPageServer&) = delete;

  // "127.0.0.1:PORT"
  std::string host() const;
  std::vector<std::string> targets() const;  // every target asked, in order

 private:
  std::map<std::string, std::string> m_pages;  // resolved once the port is known
  std::unique_ptr<NetTestServer> m_server;
};

}  // namespace jhc::test
