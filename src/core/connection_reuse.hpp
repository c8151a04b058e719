#pragma once
// Whether requests take kept-alive connections from the process's pool (and
// resume TLS sessions), or each opens a new connection of its own and closes
// it afterwards. The start-up configuration chooses it ([Network]
// ReuseConnections); the web layer applies it.

namespace jhc {

enum class ConnectionReuse { Kept, NewPerRequest };

}  // namespace jhc
