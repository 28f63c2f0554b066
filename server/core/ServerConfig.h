#pragma once
// Everything an operator can set: the economy, the client parameters and the serving
// limits. Loaded from a JSON file whose members all default (see docs/server.md); unknown
// members and out-of-range values are refused with a message naming the member.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/CashOption.h"
#include "server/core/PrizeTier.h"

namespace server {

class ServerConfig {
 public:
  // The wheel's prize bands, cheapest first; they must lie in the pointer's three ranges.
  static constexpr int kSmallPrizeMax = 500;
  static constexpr int kLargePrizeMin = 2000;

  std::string gameKey = "5e0068efa60c5c753fdaf33b75326cbd";
  int utcOffsetMinutes = 8 * 60;  // where the day turns for the daily limits
  double tokenLifetimeSeconds = 7 * 24 * 3600;
  // The address players reach this server at ("https://game.example.com"); empty: the
  // address it listens on. It replaces "{server}" in the client parameters.
  std::string publicUrl;

  // Threads for the requests that wait on the store; the connections themselves are served
  // by `ioThreads` event-driven threads (0: one per core).
  int threads = 32;
  int ioThreads = 0;
  // Idle time allowed between two requests on a kept-alive connection.
  int keepAliveSeconds = 15;
  // From a request's first byte (or a connection's start) until the whole request is in.
  double requestSeconds = 10;
  std::size_t maxHeaderBytes = 8 * 1024;
  int maxHeaderCount = 64;
  std::size_t maxBodyBytes = 8 * 1024;
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 1024;  // 0: no limit per address
  int listenBacklog = 0;                // 0: the system's maximum
  // The longest a stop waits for requests in progress before it closes what is left.
  double stopSeconds = 10;
  bool durableCommits = true;
  // Connections each node keeps to a PostgreSQL store (at most; opened as needed).
  int storeConnections = 16;

  int firstCoins = 2000;
  std::string shareUrl = "https://tesmaru.example/share?u={userId}";

  int videoCoinsMin = 100;
  int videoCoinsMax = 100;
  int videosPerDay = 200;
  std::vector<std::string> rewardedAdUnits{"rv_tesmaru_01", "rv_tesmaru_02"};
  double minWatchSeconds = 5;
  double videoKeyLifetimeSeconds = 600;
  // Keys a player may hold unclaimed and unexpired; issuing one more withdraws the oldest.
  int videoMaxOpenKeys = 20;

  int potSharePercent = 20;
  int potDailyCap = 2000;
  bool potMaturesNextDay = true;
  int potMinTake = 1;

  int drawsPerDay = 5;
  PrizeTier smallPrize{100, 500, 70};
  PrizeTier middlePrize{600, 1500, 25};
  PrizeTier largePrize{2000, 5000, 5};

  double reviewSeconds = 24 * 3600;
  std::vector<CashOption> cashOptions;

  nlohmann::json clientParam;

  // How long an operator's console session lasts from its sign-in.
  double consoleSessionSeconds = 8 * 3600;

  // The built-in defaults, including the withdrawal options and client parameters.
  static ServerConfig Defaults();
  // Defaults overridden by the members of `doc`; none with `error` set on a bad member.
  static std::optional<ServerConfig> FromJson(const nlohmann::json& doc, std::string& error);
  static std::optional<ServerConfig> LoadFile(const std::string& path, std::string& error);

  const CashOption* FindCashOption(int id) const;

  // The members every node serving one database must agree on (the economy, the game key,
  // the client parameters), in the file's own layout; the "server" limits are per node.
  nlohmann::json SharedJson() const;
  // The path of the first member ("video.coinsMax", "cash.options[1].needMoney") that
  // differs between two such documents; empty when they are the same.
  static std::string FirstDifference(const nlohmann::json& a, const nlohmann::json& b,
                                     const std::string& path = "");
};

}  // namespace server
