#pragma once
// What one listener tolerates from its clients. Every value comes from the configuration
// (the "server" section); see docs/server.md for the defaults.
#include <cstddef>

namespace server::http {

struct HttpLimits {
  std::size_t maxHeaderBytes = 8 * 1024;  // request line and header fields together
  int maxHeaderCount = 64;                // header fields of one request
  std::size_t maxBodyBytes = 8 * 1024;
  double requestSeconds = 10;   // from a request's first byte (or the connection) to its last
  double keepAliveSeconds = 15;  // idle time allowed between requests on one connection
  int maxConnections = 10000;    // open at once, over all listeners
  int maxConnectionsPerAddress = 1024;  // open at once from one client address; 0: no limit
  int listenBacklog = 0;                // 0: the system's maximum
};

}  // namespace server::http
