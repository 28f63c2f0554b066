/*
 * Supplies the function the request log calls for each record: it counts the request, then returns
 * the line to write. Both output formats go through the same counting, so the choice of format
 * does not change the metrics.
 */
#include "server/metrics/RequestFormat.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "server/api/ApiRouter.h"

namespace server {

namespace {

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps only the part within the current second: 1234567 ms gives 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

std::string EndpointLabel(const http::RequestRecord& r) {
  // Comes first, so requests on another listener share one label whatever their path or status.
  if (!r.listener.empty() && r.listener != "api") return std::string(r.listener);
  if (r.path == "/healthz") return "healthz";
  if (r.path.substr(0, 7) == "/pages/" && r.status == 200) return "pages";
  // Only an endpoint the router answered names a label; anything made up is "other".
  if (r.path.substr(0, ApiRouter::kPrefix.size()) == ApiRouter::kPrefix && r.status == 200 && !r.code.empty())
    return std::string(r.path.substr(ApiRouter::kPrefix.size()));
  return "other";
}

std::string JsonLogLine(const http::RequestRecord& r) {
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["level"] = http::RequestLog::Tag(r.severity);
  line["listener"] = std::string(r.listener);
  line["method"] = std::string(r.method.substr(0, 16));
  // The cuts bound the line's length however long the client's input is. They count bytes and may
  // split a UTF-8 character, which the replace mode of dump below then absorbs.
  line["path"] = std::string(r.path.substr(0, 200));
  line["peer"] = std::string(r.peer);
  line["status"] = r.status;
  line["code"] = r.code.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(std::string(r.code));
  // Rounds to two decimals: 12.3456 becomes 1235.06, is cut to 1235 and gives 12.35. A negative
  // time means none was measured and is written as null.
  line["ms"] = r.ms < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(static_cast<double>(
                                                                 static_cast<long long>(r.ms * 100 + 0.5)) / 100);
  if (!r.note.empty()) line["note"] = std::string(r.note.substr(0, 300));
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

http::RequestLog::Formatter MakeRequestFormatter(LogFormat format, Metrics& metrics) {
  return [format, &metrics](const http::RequestRecord& r) {
    // Milliseconds become seconds, so 250 is counted as 0.25; an unmeasured time counts as 0 and
    // lands in every bucket. The metrics are held by reference and must outlive the formatter.
    metrics.CountRequest(EndpointLabel(r), r.status, r.code, r.ms < 0 ? 0 : r.ms / 1000);
    return format == LogFormat::kJson ? JsonLogLine(r) : http::RequestLog::TextLine(r);
  };
}

}  // namespace server
