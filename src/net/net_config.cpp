#include "net/net_config.hpp"

#include <mutex>
#include <utility>

namespace jhc {
namespace {

std::mutex& ConfigMutex() {
  static std::mutex m;
  return m;
}

NetConfig& Config() {
  static NetConfig c;
  return c;
}

}  // namespace

void SetNetConfig(NetConfig config) {
  std::lock_guard lock(ConfigMutex());
  Config() = std::move(config);
}

NetConfig CurrentNetConfig() {
  std::lock_guard lock(ConfigMutex());
  return Config();
}

void SetProxy(std::string hostPort) {
  std::lock_guard lock(ConfigMutex());
  Config().proxy = std::move(hostPort);
}

void SetConnectionReuse(ConnectionReuse reuse) {
  std::lock_guard lock(ConfigMutex());
  Config().reuse = reuse;
}

void SetTlsGroups(std::string groups) {
  std::lock_guard lock(ConfigMutex());
  Config().tlsGroups = groups.empty() ? std::string(kDefaultTlsGroups) : std::move(groups);
}

void SetCaFile(std::string path) {
  std::lock_guard lock(ConfigMutex());
  Config().caFile = std::move(path);
}

}  // namespace jhc
