#pragma once
// A loopback HTTP server of fixed pages for listing tests: GET of a known
// target answers its body, anything else 404. Started on 127.0.0.1 on a free
// port; stopped when the object goes.
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jhc::test {

class ItemListPageServer {
 public:
  // pages: request target ("/shop/search.htm?search=y") -> body bytes; the
  // text "{host}" in either stands for host().
  explicit ItemListPageServer(std::map<std::string, std::string> pages);
  ~ItemListPageServer();
  ItemListPageServer(const ItemListPageServer&) = delete;
  ItemListPageServer& operator=(const ItemListPageServer&) = delete;

  // "127.0.0.1:PORT"
  std::string host() const;
  std::vector<std::string> targets() const;  // every target asked, in order

 private:
  void serve();
  std::string Resolve(std::string text) const;

  std::map<std::string, std::string> m_pages;
  int m_listener = -1;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_targets;
  std::thread m_thread;
};

}  // namespace jhc::test
