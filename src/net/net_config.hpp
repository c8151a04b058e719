#pragma once
// Process-wide settings of the web layer, taken from the start-up
// configuration ([Network]) before the first request. The answer caps are
// the process's read limits (io/read_limits.hpp).
#include <cstddef>
#include <string>

#include "core/connection_reuse.hpp"

namespace jhc {

// The key-exchange groups a secure request offers, in order of preference.
inline constexpr const char* kDefaultTlsGroups = "X25519:P-256";

struct NetConfig {
  // A PEM bundle of extra trusted certificate authorities, added to the
  // system's; empty for none. Certificate checks are never switched off.
  std::string caFile;
  // "host:port" of an HTTP proxy every request goes through, plain and
  // secure (CONNECT); empty: direct. A request given a proxy of its own
  // keeps it.
  std::string proxy;
  ConnectionReuse reuse = ConnectionReuse::Kept;
  // OpenSSL group names joined by ":"; empty: the TLS library's own list.
  std::string tlsGroups = kDefaultTlsGroups;
};

// Replaces the configuration; requests started afterwards use it.
void SetNetConfig(NetConfig config);
NetConfig CurrentNetConfig();
// Shorthand for the one setting most callers have.
void SetCaFile(std::string path);
void SetProxy(std::string hostPort);
void SetConnectionReuse(ConnectionReuse reuse);
// Empty text keeps the default list.
void SetTlsGroups(std::string groups);

}  // namespace jhc
