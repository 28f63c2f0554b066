#pragma once
// The HTTP face of Metrics: GET (or HEAD) /metrics answers the exposition; anything else on
// the metrics listener is 404, another method 405. Mounted on a listener of its own
// (--metrics-listen), never on the public port.
#include "server/http/HttpMessage.h"
#include "server/metrics/Metrics.h"

namespace server {

http::Handler MakeMetricsHandler(const Metrics& metrics);

}  // namespace server
