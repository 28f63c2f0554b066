// tesmaru-server-load: drives a running server with signed-in players, each looping
// startVideo + videoComplete over its own keep-alive connection, and reports requests per
// second and latency percentiles. The server should run with video.minWatchSeconds 0 and a
// high video.perDay, or the claims are refused (which the report counts as errors).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/Crypto.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Defaults that main overwrites from the command line. Port 0 stands for "not given" and makes
// main print the usage line and return 2.
struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int threads = 16;
  double seconds = 10;
  bool onePlayer = false;  // every connection signs in as the same player: one hot account
};

// Written once by main before the first worker thread starts and only read by Call afterwards, so
// it needs no lock.
std::string g_key;

// Guards g_failures while the workers run.
std::mutex g_failMutex;
std::map<std::string, long> g_failures;

void CountFailure(const std::string& what) {
  std::lock_guard lock(g_failMutex);
  g_failures[what]++;
}

// One enciphered round trip: the JSON text is encrypted with g_key, sent as the form field
// "param", and the reply body is decrypted with the same key. A transport error, a status other
// than 200 or a body that does not decrypt gives nullopt.
std::optional<json> Call(httplib::Client& http, const std::string& endpoint, const json& request) {
  auto param = platform::crypto::DesEncryptToBase64(g_key, request.dump());
  httplib::Params form{{"param", *param}};
  auto res = http.Post(("/qelvorn_2/" + endpoint).c_str(), form);
  if (!res) {
    CountFailure(endpoint + " transport: " + httplib::to_string(res.error()));
    return std::nullopt;
  }
  if (res->status != 200) {
    CountFailure(endpoint + " HTTP " + std::to_string(res->status));
    return std::nullopt;
  }
  auto plain = platform::crypto::DesDecryptFromBase64(g_key, res->body);
  if (!plain) return std::nullopt;
  return json::parse(*plain, nullptr, false);
}

// Picks the value by partial selection instead of a full sort, which reorders v in place. The
// index is p times the size, cut to the last element: with 200 samples, p 0.5 reads index 100, and
// p 1.0 gives 200, cut to 199, the maximum.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A flag at the very end has no value after it and gets "", which atoi turns into 0; for
    // --port that leads to the usage line.
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--one-player") o.onePlayer = true;
    else if (a == "--host") o.host = value, ++i;
    else if (a == "--port") o.port = std::atoi(value), ++i;
    else if (a == "--threads") o.threads = std::max(1, std::atoi(value)), ++i;
    else if (a == "--seconds") o.seconds = std::atof(value), ++i;
  }
  if (o.port <= 0) {
    std::fprintf(stderr, "usage: tesmaru-server-load --port PORT [--host H] [--threads N] [--seconds S] [--one-player]\n");
    return 2;
  }
  {
    // This first request goes out as plain JSON and its reply is parsed as plain JSON, because the
    // key that Call needs only arrives in that reply.
    httplib::Client http(o.host, o.port);
    httplib::Params form{{"param", json{{"gameKey", platform::crypto::Md5Hex("10000qelvorn_2")}}.dump()}};
    auto res = http.Post("/qelvorn_2/login/getSystemConfigList", form);
    if (!res) {
      std::fprintf(stderr, "no server at %s:%d\n", o.host.c_str(), o.port);
      return 1;
    }
    // The key is the 8 characters after the first one: "Xabcdefgh0123456" would give "abcdefgh".
    g_key = json::parse(res->body)["localMsgSecret"].get<std::string>().substr(1, 8);
  }

  std::atomic<long> requests{0}, errors{0};
  std::mutex merge;
  std::vector<double> latencies;
  // One deadline shared by every worker. It is tested only at the top of the loop, so a pair begun
  // just before it still finishes and the elapsed time can exceed the seconds asked for.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  // Part of each objectId, which keeps the players of this run apart from those of earlier runs.
  const std::string run = platform::crypto::RandomHex(4);
  std::vector<std::thread> threads;
  auto started = Clock::now();
  for (int t = 0; t < o.threads; ++t) {
    // The thread number is copied because the loop goes on changing t. The rest is captured by
    // reference, which holds because main joins the threads before those locals go away.
    threads.emplace_back([&, t] {
      httplib::Client http(o.host, o.port);
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      auto login = Call(http, "login/tapLogin", {{"objectId", "load-" + run + "-" + std::to_string(o.onePlayer ? 0 : t)}, {"nickname", "load"}});
      if (!login || (*login)["code"] != 0) {
        errors++;
        return;
      }
      std::string token = (*login)["token"];
      // Kept per thread and merged once at the end, so the workers do not contend for a lock
      // between timed requests.
      std::vector<double> mine;
      while (Clock::now() < deadline) {
        auto t0 = Clock::now();
        auto start = Call(http, "ad/startVideo", {{"token", token}});
        auto t1 = Clock::now();
        mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        requests++;
        // Without a started video there is no key to complete, so the loop begins again. Call has
        // tallied transport and HTTP failures itself; only a refusal code inside a readable reply
        // is added here.
        if (!start || (*start)["code"] != 0) {
          if (start) CountFailure("startVideo code " + (*start)["code"].dump());
          errors++;
          continue;
        }
        auto done = Call(http, "ad/videoComplete", {{"token", token}, {"videoKey", (*start)["videoKey"]},
                                                    {"videoKey2", (*start)["videoKey2"]}, {"clientAdId", ""},
                                                    {"clientTime", ""}});
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
        requests++;
        if (!done || (*done)["code"] != 0) {
          if (done) CountFailure("videoComplete code " + (*done)["code"].dump());
          errors++;
        }
      }
      std::lock_guard lock(merge);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : threads) t.join();
  // The clock started before the threads were created, so the sign-ins count towards the elapsed
  // time and slightly lower the rates.
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("startVideo+videoComplete loop: %d connections, %.1f s\n", o.threads, elapsed);
  // A claim takes two requests, hence the halving: 1000 requests in 10 s print as 100 requests/s
  // and 50 claims/s.
  std::printf("requests: %ld (%ld errors), %.0f requests/s, %.0f claims/s\n", requests.load(), errors.load(),
              static_cast<double>(requests.load()) / elapsed, static_cast<double>(requests.load()) / 2 / elapsed);
  std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", Percentile(latencies, 0.50),
              Percentile(latencies, 0.90), Percentile(latencies, 0.99), Percentile(latencies, 1.0));
  for (const auto& [what, count] : g_failures) std::printf("failed: %ld x %s\n", count, what.c_str());
  return errors.load() == 0 ? 0 : 1;
}
