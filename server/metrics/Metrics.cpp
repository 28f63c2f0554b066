/*
 * Counts events in maps keyed by label values and turns them into exposition text on demand. The
 * counting, reading and rendering methods take one mutex before they touch the figures, so a
 * render sees requests, latencies, coins and withdrawals at a single moment. A labelled series
 * appears with its first event and stays until Reset, so the label values callers pass in must
 * come from a small set or memory and output keep growing.
 */
#include "server/metrics/Metrics.h"

#include <charconv>
#include <cmath>

#include "server/metrics/ProcessFigures.h"

namespace server {

namespace {

// A label value inside double quotes: backslash, quote and line feed escaped.
std::string LabelValue(std::string_view text) {
  // A raw quote would close the label early and a raw line feed would split the sample in two. For
  // example, a"b is written as a\"b.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Number(double value) {
  // Handled first because to_chars writes "inf", while the exposition format spells it with a sign
  // and a capital.
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // The shortest text that reads back as the same number ("0.005", not "0.0050000000000000001").
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

}  // namespace

Metrics& Metrics::Global() {
  // Built on the first call; the language makes that safe even when several threads arrive
  // together.
  static Metrics metrics;
  return metrics;
}

void Metrics::CountRequest(std::string_view endpoint, int status, std::string_view code, double seconds) {
  std::lock_guard lock(m_mutex);
  auto key = std::make_tuple(std::string(endpoint), status, std::string(code));
  ++m_requests[std::move(key)];
  // The map's transparent comparison finds a string_view directly, so a string is built for the
  // key only when the endpoint is new.
  auto it = m_latency.find(endpoint);
  if (it == m_latency.end()) it = m_latency.emplace(std::string(endpoint), Histogram{}).first;
  Histogram& h = it->second;
  // Buckets are cumulative: a request counts in each bucket whose bound is at or above its time.
  // With 0.003 s the bounds 0.0005, 0.001 and 0.0025 are passed over and the eleven from 0.005 up
  // to 10 grow by one. A request of 12 s enters no bucket and shows only in count and sum.
  for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
    if (seconds <= kLatencyBuckets[i]) ++h.buckets[i];
  }
  ++h.count;
  h.sum += seconds;
}

void Metrics::CountCoins(std::string_view source, std::int64_t coins) {
  // A counter may only rise, so zero and negative amounts are ignored; they do not create an empty
  // series for the source either.
  if (coins <= 0) return;
  std::lock_guard lock(m_mutex);
  auto it = m_coins.find(source);
  if (it == m_coins.end()) it = m_coins.emplace(std::string(source), 0).first;
  it->second += coins;
}

void Metrics::CountWithdrawal(std::string_view status) {
  std::lock_guard lock(m_mutex);
  auto it = m_withdrawals.find(status);
  if (it == m_withdrawals.end()) it = m_withdrawals.emplace(std::string(status), 0).first;
  ++it->second;
}

void Metrics::CountStoreError() {
  std::lock_guard lock(m_mutex);
  ++m_storeErrors;
}

void Metrics::CountReload(bool taken) {
  std::lock_guard lock(m_mutex);
  ++(taken ? m_reloadsTaken : m_reloadsRefused);
}

void Metrics::Reset() {
  std::lock_guard lock(m_mutex);
  m_requests.clear();
  m_latency.clear();
  m_coins.clear();
  m_withdrawals.clear();
  m_storeErrors = m_reloadsTaken = m_reloadsRefused = 0;
}

std::uint64_t Metrics::Requests(std::string_view endpoint, int status, std::string_view code) const {
  std::lock_guard lock(m_mutex);
  auto it = m_requests.find(std::make_tuple(std::string(endpoint), status, std::string(code)));
  // A lookup with find leaves the map alone, where operator[] would add a zero series that Render
  // then prints.
  return it == m_requests.end() ? 0 : it->second;
}

std::int64_t Metrics::CoinsIssued(std::string_view source) const {
  std::lock_guard lock(m_mutex);
  auto it = m_coins.find(source);
  return it == m_coins.end() ? 0 : it->second;
}

std::uint64_t Metrics::Withdrawals(std::string_view status) const {
  std::lock_guard lock(m_mutex);
  auto it = m_withdrawals.find(status);
  return it == m_withdrawals.end() ? 0 : it->second;
}

std::uint64_t Metrics::StoreErrors() const {
  std::lock_guard lock(m_mutex);
  return m_storeErrors;
}

std::string Metrics::Render() const {
  std::string out;
  {
    std::lock_guard lock(m_mutex);
    // The HELP and TYPE lines are written even while the map is empty, so a fresh server already
    // announces the metric.
    Header(out, "tesmaru_http_requests_total", "counter", "Requests answered, by endpoint, HTTP status and result code.");
    for (const auto& [key, count] : m_requests) {
      const auto& [endpoint, status, code] = key;
      out += "tesmaru_http_requests_total{endpoint=\"" + LabelValue(endpoint) + "\",status=\"" +
             std::to_string(status) + "\",code=\"" + LabelValue(code) + "\"} " + std::to_string(count) + "\n";
    }
    Header(out, "tesmaru_http_request_duration_seconds", "histogram",
           "Time from a request's arrival to its answer, by endpoint.");
    for (const auto& [endpoint, h] : m_latency) {
      const std::string label = "endpoint=\"" + LabelValue(endpoint) + "\"";
      for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i) {
        out += "tesmaru_http_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kLatencyBuckets[i]) +
               "\"} " + std::to_string(h.buckets[i]) + "\n";
      }
      // The +Inf bucket has to equal the total count, so it is taken from count and needs no slot
      // in the array.
      out += "tesmaru_http_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(h.count) + "\n";
      out += "tesmaru_http_request_duration_seconds_sum{" + label + "} " + Number(h.sum) + "\n";
      out += "tesmaru_http_request_duration_seconds_count{" + label + "} " + std::to_string(h.count) + "\n";
    }
    Header(out, "tesmaru_coins_issued_total", "counter", "Coins put into players' accounts, by source.");
    for (const auto& [source, coins] : m_coins) {
      out += "tesmaru_coins_issued_total{source=\"" + LabelValue(source) + "\"} " + std::to_string(coins) + "\n";
    }
    Header(out, "tesmaru_withdrawals_total", "counter", "Withdrawals that reached a status.");
    for (const auto& [status, count] : m_withdrawals) {
      out += "tesmaru_withdrawals_total{status=\"" + LabelValue(status) + "\"} " + std::to_string(count) + "\n";
    }
    Header(out, "tesmaru_store_errors_total", "counter", "Requests answered with the store's failure.");
    out += "tesmaru_store_errors_total " + std::to_string(m_storeErrors) + "\n";
    Header(out, "tesmaru_config_reloads_total", "counter", "Configuration reloads on SIGHUP, taken or refused.");
    out += "tesmaru_config_reloads_total{result=\"taken\"} " + std::to_string(m_reloadsTaken) + "\n";
    out += "tesmaru_config_reloads_total{result=\"refused\"} " + std::to_string(m_reloadsRefused) + "\n";
  }
  // Read after the lock is released, so that the file reads under /proc do not hold up threads
  // that are counting.
  out += ProcessFigures::Read().Render();
  return out;
}

}  // namespace server
