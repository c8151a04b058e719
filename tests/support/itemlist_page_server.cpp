#include "support/itemlist_page_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace jhc::test {

ItemListPageServer::ItemListPageServer(std::map<std::string, std::string> pages) : m_pages(std::move(pages)) {
  m_listener = socket(AF_INET, SOCK_STREAM, 0);
  if (m_listener < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(m_listener);
    throw std::runtime_error("bind");
  }
  m_port = ntohs(address.sin_port);
  // Targets and bodies may name the server before its port is known.
  std::map<std::string, std::string> resolved;
  for (auto& [target, body] : m_pages) resolved.emplace(Resolve(target), Resolve(body));
  m_pages = std::move(resolved);
  m_thread = std::thread([this] { serve(); });
}

ItemListPageServer::~ItemListPageServer() {
  shutdown(m_listener, SHUT_RDWR);
  m_thread.join();
  close(m_listener);
}

std::string ItemListPageServer::Resolve(std::string text) const {
  const std::string placeholder = "{host}";
  for (std::size_t at = 0; (at = text.find(placeholder, at)) != std::string::npos;) {
    text.replace(at, placeholder.size(), host());
    at += host().size();
  }
  return text;
}

std::string ItemListPageServer::host() const { return "127.0.0.1:" + std::to_string(m_port); }

std::vector<std::string> ItemListPageServer::targets() const {
  std::lock_guard lock(m_mutex);
  return m_targets;
}

void ItemListPageServer::serve() {
  while (true) {
    const int client = accept(m_listener, nullptr, nullptr);
    if (client < 0) return;  // shut down
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string target;
    if (request.rfind("GET ", 0) == 0) {
      const std::size_t end = request.find(' ', 4);
      if (end != std::string::npos) target = request.substr(4, end - 4);
    }
    {
      std::lock_guard lock(m_mutex);
      m_targets.push_back(target);
    }
    const auto page = m_pages.find(target);
    const std::string body = page == m_pages.end() ? std::string("not found") : page->second;
    const std::string response = std::string(page == m_pages.end() ? "HTTP/1.0 404 Not Found" : "HTTP/1.0 200 OK") +
                                 "\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < response.size()) {
      const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    close(client);
  }
}

}  // namespace jhc::test
