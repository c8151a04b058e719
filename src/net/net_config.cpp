/*
 * Keeps one process-wide NetConfig: setters replace it whole or update a single field in place,
 * and readers get a copy that later changes do not touch.
 */
#include "net/net_config.hpp"

#include <utility>

#include "io/process_setting.hpp"

namespace jhc {

void SetNetConfig(NetConfig config) { ProcessWide<NetConfig>().set(std::move(config)); }

NetConfig CurrentNetConfig() { return ProcessWide<NetConfig>().get(); }

void SetProxy(std::string hostPort) {
  ProcessWide<NetConfig>().update([&](NetConfig& c) { c.proxy = std::move(hostPort); });
}

void SetConnectionReuse(ConnectionReuse reuse) {
  ProcessWide<NetConfig>().update([&](NetConfig& c) { c.reuse = reuse; });
}

// Empty text restores the default groups; an empty list can be stored only through SetNetConfig.
void SetTlsGroups(std::string groups) {
  ProcessWide<NetConfig>().update(
      [&](NetConfig& c) { c.tlsGroups = groups.empty() ? std::string(kDefaultTlsGroups) : std::move(groups); });
}

void SetCaFile(std::string path) {
  ProcessWide<NetConfig>().update([&](NetConfig& c) { c.caFile = std::move(path); });
}

}  // namespace jhc
