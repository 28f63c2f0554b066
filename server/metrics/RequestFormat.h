#pragma once
// What the request log does with each answered request: counts it in Metrics (endpoint,
// status, result code, latency) and writes its line, as plain text or as one JSON object
// for log shippers.
#include <string>

#include "server/http/RequestLog.h"
#include "server/metrics/Metrics.h"

namespace server {

enum class LogFormat { kText, kJson };

// The endpoint a request is counted under: the API path after its prefix when the API
// answered it, "healthz", "pages", the listener's name for other listeners, and "other"
// for everything else, so that no caller can make up new label values.
std::string EndpointLabel(const http::RequestRecord& record);

// One JSON object, no newline: time (UTC, ms), level, listener, method, path, peer, status,
// code, ms and note; text that is not UTF-8 is replaced, never dropped or passed raw.
std::string JsonLogLine(const http::RequestRecord& record);

http::RequestLog::Formatter MakeRequestFormatter(LogFormat format, Metrics& metrics);

}  // namespace server
