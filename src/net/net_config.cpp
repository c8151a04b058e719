#include "net/net_config.hpp"

#include <utility>

#include "io/process_setting.hpp"

namespace jhc {
namespace {

ProcessSetting<NetConfig>& Config() {
  static ProcessSetting<NetConfig> config;
  return config;
}

}  // namespace

void SetNetConfig(NetConfig config) { Config().set(std::move(config)); }

NetConfig CurrentNetConfig() { return Config().get(); }

void SetProxy(std::string hostPort) {
  Config().update([&](NetConfig& c) { c.proxy = std::move(hostPort); });
}

void SetConnectionReuse(ConnectionReuse reuse) {
  Config().update([&](NetConfig& c) { c.reuse = reuse; });
}

void SetTlsGroups(std::string groups) {
  Config().update(
      [&](NetConfig& c) { c.tlsGroups = groups.empty() ? std::string(kDefaultTlsGroups) : std::move(groups); });
}

void SetCaFile(std::string path) {
  Config().update([&](NetConfig& c) { c.caFile = std::move(path); });
}

}  // namespace jhc
