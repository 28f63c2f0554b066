/*
 * The path is checked before the method: a POST to /metrics gets 405, a POST elsewhere 404.
 */
#include "server/metrics/MetricsHandler.h"

namespace server {

http::Handler MakeMetricsHandler(const Metrics& metrics) {
  // Holds a reference, so the metrics must outlive the handler.
  return [&metrics](const http::Request& request) {
    if (request.path != "/metrics") return http::Response::Text(404, "not found\n");
    if (request.method != "GET" && request.method != "HEAD") {
      http::Response refused = http::Response::Text(405, "use GET\n");
      refused.headers.Set("Allow", "GET, HEAD");
      return refused;
    }
    return http::Response::Text(200, metrics.Render(), "text/plain; version=0.0.4; charset=utf-8");
  };
}

}  // namespace server
