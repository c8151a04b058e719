/*
 * Turns a page address into one blocking HTTP GET and keeps the body as the current document, from
 * which the title is read on demand. navigate takes the address apart by hand and LoopbackGet
 * works on a plain socket. An address that cannot be parsed is still recorded, but leaves the
 * document empty.
 */
#include "support/itemlist_loopback_browser.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "text/text_between.hpp"

namespace jhc::test {
namespace {

// One HTTP/1.0 GET; the body, or empty text on any failure.
std::string LoopbackGet(const std::string& host, int port, const std::string& hostHeader, const std::string& target) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return {};
  if ((ntohl(address.sin_addr.s_addr) >> 24) != 127) return {};
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return {};
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::string response;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // With HTTP/1.0 and Connection: close the end of the connection marks the end of the body, so
    // the loop below needs no length.
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + hostHeader + "\r\nConnection: close\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[16384];
      ssize_t n;
      while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) response.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  const std::size_t end = response.find("\r\n\r\n");
  // The status line is not looked at: the body of a 404 comes back like that of a 200.
  return end == std::string::npos ? std::string() : response.substr(end + 4);
}

}  // namespace

void LoopbackPageBrowser::navigate(const std::string& address) {
  m_navigations.push_back(address);
  m_document.clear();
  const std::string prefix = "http://";
  if (address.rfind(prefix, 0) != 0) return;
  const std::size_t slash = address.find('/', prefix.size());
  const std::string hostPort =
      address.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
  const std::string target = slash == std::string::npos ? "/" : address.substr(slash);
  const std::size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) return;
  int port = 0;
  try {
    port = std::stoi(hostPort.substr(colon + 1));
  } catch (const std::exception&) {
    return;
  }
  m_document = LoopbackGet(hostPort.substr(0, colon), port, hostPort, target);
}

std::string LoopbackPageBrowser::title() { return TextBetween(m_document, "<title>", "</title>"); }

}  // namespace jhc::test
