#pragma once
// The server's figures for a Prometheus scrape: requests by endpoint, HTTP status and
// result code with a latency histogram, coins issued by source, withdrawals by status,
// store errors, configuration reloads, and the process's usual figures. One process-wide
// set (Global) that the request path, the economy and the store bump; Render writes the
// text exposition format (version 0.0.4). Safe from any thread.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

namespace server {

class Metrics {
 public:
  // Upper bounds of the latency buckets, in seconds (+Inf is implied).
  static constexpr std::array<double, 14> kLatencyBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                             0.1,    0.25,  0.5,    1,     2.5,   5,     10};

  static Metrics& Global();

  // One answered request. `endpoint` is the API path after the prefix ("ad/startVideo"),
  // or a fixed name for the rest ("healthz", "other"); `code` the result code, "" if none.
  void CountRequest(std::string_view endpoint, int status, std::string_view code, double seconds);
  // Coins put into accounts, by where they came from ("first", "video", "wheel", "pot", ...).
  void CountCoins(std::string_view source, std::int64_t coins);
  // A withdrawal reaching a status ("review", "paid", "rejected").
  void CountWithdrawal(std::string_view status);
  // A request answered with the store's failure.
  void CountStoreError();
  // A configuration reload, taken or refused.
  void CountReload(bool taken);

  // The whole exposition, process figures included.
  std::string Render() const;
  // Forgets every figure (tests).
  void Reset();

  // Readings for tests.
  std::uint64_t Requests(std::string_view endpoint, int status, std::string_view code) const;
  std::int64_t CoinsIssued(std::string_view source) const;
  std::uint64_t Withdrawals(std::string_view status) const;
  std::uint64_t StoreErrors() const;

 private:
  struct Histogram {
    std::array<std::uint64_t, kLatencyBuckets.size()> buckets{};
    std::uint64_t count = 0;
    double sum = 0;
  };

  mutable std::mutex m_mutex;
  std::map<std::tuple<std::string, int, std::string>, std::uint64_t, std::less<>> m_requests;
  std::map<std::string, Histogram, std::less<>> m_latency;
  std::map<std::string, std::int64_t, std::less<>> m_coins;
  std::map<std::string, std::uint64_t, std::less<>> m_withdrawals;
  std::uint64_t m_storeErrors = 0;
  std::uint64_t m_reloadsTaken = 0;
  std::uint64_t m_reloadsRefused = 0;
};

}  // namespace server
