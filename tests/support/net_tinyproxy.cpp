#include "support/net_tinyproxy.hpp"

#include <cstdlib>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

constexpr const char* kBinary = "/usr/bin/tinyproxy";

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool Tinyproxy::Available() { return ::access(kBinary, X_OK) == 0; }

bool Tinyproxy::Required() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

Tinyproxy::Tinyproxy() {
  if (!Available()) {
    m_error = "tinyproxy is not installed (scripts/setup-deps installs it)";
    return;
  }
  m_port = UnusedLoopbackPort();
  std::string conf = (m_dir / "tinyproxy.conf").string();
  {
    std::ofstream out(conf);
    out << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nMaxClients 50\nLogLevel Connect\n"
        << "LogFile \"" << (m_dir / "tinyproxy.log").string() << "\"\n";
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(kBinary, kBinary, "-d", "-c", conf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) {
    m_error = "cannot start tinyproxy";
    return;
  }
  m_pid = pid;
  for (int i = 0; i < 500; ++i) {
    if (Accepts(m_port)) return;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_error = "tinyproxy ended at start";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_error = "tinyproxy did not start listening";
}

std::vector<std::string> Tinyproxy::requestLines() const {
  std::vector<std::string> lines;
  std::ifstream in(m_dir / "tinyproxy.log");
  const std::string marker = "]: Request (file descriptor ";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t colon = line.find(": ", at + marker.size());
    if (colon != std::string::npos) lines.push_back(line.substr(colon + 2));
  }
  return lines;
}

Tinyproxy::~Tinyproxy() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
}

}  // namespace jhc::test
