// In-process costs of one request: opening and sealing the envelope, and whole
// endpoint calls through the router on a SQLite store (no HTTP).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/crypto/Crypto.h"
#include "server/api/ApiRouter.h"
#include "server/core/KeyHash.h"
#include "server/economy/Economy.h"
#include "server/store/sqlite/SqliteStore.h"

namespace {

using nlohmann::json;
// The envelope key is characters 1 to 8, "abcdefgh"; the router is given the whole string.
const std::string kSecret = "Xabcdefgh0123456";

// The parameter is enciphered once, before the loop, so only Open is timed.
void BM_EnvelopeOpen(benchmark::State& state) {
  server::Envelope envelope(kSecret.substr(1, 8));
  std::string param = platform::crypto::DesEncryptToBase64(
      envelope.key(), R"({"token":"0123456789abcdef0123456789abcdef","videoKey":"0123456789abcdef0123456789abcdef","videoKey2":"rv_tesmaru_01","clientAdId":"","clientTime":""})").value();
  for (auto _ : state) {
    server::ResultCode code{};
    std::string reason;
    benchmark::DoNotOptimize(envelope.Open(param, true, code, reason));
  }
}
BENCHMARK(BM_EnvelopeOpen);

// The answer object is built outside the loop, which leaves its construction out of the measured
// time.
void BM_EnvelopeSeal(benchmark::State& state) {
  server::Envelope envelope(kSecret.substr(1, 8));
  json answer{{"code", 0}, {"errorMsg", ""}, {"money", 123456}, {"addMoney", 100}, {"todayCollect", 20},
              {"usableNum", 0}, {"collectStatus", 1}, {"addSavingPotMoney", 20}};
  for (auto _ : state) benchmark::DoNotOptimize(envelope.Seal(answer, true));
}
BENCHMARK(BM_EnvelopeSeal);

// One startVideo + videoComplete pair through the router, durable or not.
void BM_VideoClaimPair(benchmark::State& state) {
  // The random suffix gives every run its own directory and thus an empty database, even when the
  // library calls this function several times to settle the iteration count.
  auto dir = std::filesystem::temp_directory_path() / ("tesmaru-bench-" + platform::crypto::RandomHex(4));
  std::filesystem::create_directories(dir);
  std::string error;
  auto store = server::SqliteStore::Open((dir / "bench.db").string(), state.range(0) != 0, error);
  server::ServerConfig config = server::ServerConfig::Defaults();
  // Lets videoComplete follow startVideo at once; the daily limit of 1 << 30, about 1.07 billion,
  // is out of the loop's reach.
  config.minWatchSeconds = 0;
  config.videosPerDay = 1 << 30;
  server::Economy economy(config, *store);
  server::ApiRouter router(config, economy, kSecret);
  const auto& env = router.envelope();
  // Plays the client as well: it enciphers the request and deciphers and parses the reply, so the
  // timed pair includes that work on top of the router's.
  auto call = [&](const char* endpoint, const json& request) {
    std::string param = env.Encipher(request.dump());
    auto reply = router.Handle(endpoint, &param);
    return json::parse(platform::crypto::DesDecryptFromBase64(env.key(), reply->body).value());
  };
  // Sign-in happens once, outside the loop, so all pairs fall on a single account.
  std::string token = call("login/tapLogin", {{"objectId", "bench"}})["token"];
  for (auto _ : state) {
    json start = call("ad/startVideo", {{"token", token}});
    json done = call("ad/videoComplete", {{"token", token}, {"videoKey", start["videoKey"]},
                                           {"videoKey2", start["videoKey2"]}});
    if (done["code"] != 0) state.SkipWithError("claim refused");
  }
  // Two endpoint calls per iteration, so the reported rate is requests, not pairs.
  state.SetItemsProcessed(state.iterations() * 2);
  // Releases the store before its directory is deleted. The economy was built on *store, so
  // neither it nor the router may be used from here on.
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_VideoClaimPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// startVideo for a player drawn at random among range(0) signed-in accounts (non-durable
// commits), to show how the cost grows with the population.
void BM_StartVideoAmong(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  auto dir = std::filesystem::temp_directory_path() / ("tesmaru-bench-" + platform::crypto::RandomHex(4));
  std::filesystem::create_directories(dir);
  std::string error;
  auto store = server::SqliteStore::Open((dir / "bench.db").string(), false, error);
  server::ServerConfig config = server::ServerConfig::Defaults();
  config.videosPerDay = 1 << 30;
  server::Economy economy(config, *store);
  const std::int64_t now = server::Economy::SystemNow();
  std::vector<std::string> tokens;
  // All accounts are inserted through one Transact call, ahead of the timed loop.
  store->Transact([&](server::StoreSession& s) {
    for (int i = 0; i < accounts; ++i) {
      server::Account a;
      a.uuid = platform::crypto::RandomHex(16);
      a.objectId = "bench-" + std::to_string(i);
      a.money = 2000;
      a.createdAt = now;
      // The id returned here is what ties the session below to the account, so the account has to
      // go in first.
      a.id = s.InsertAccount(a);
      tokens.push_back(platform::crypto::RandomHex(16));
      // The session is stored under the hash of the token, while the list keeps the token itself,
      // which is what StartVideo is given. The expiry lies 86,400,000 past now, a day in
      // milliseconds.
      s.InsertSession(server::KeyHash(tokens.back()), a.id, now + 24 * 3600 * 1000LL);
    }
  });
  // Fixed seed, so each run draws the same sequence. It must not be zero: the xorshift step below
  // would then yield zero forever.
  std::uint64_t draw = 88172645463325252ULL;
  for (auto _ : state) {
    draw ^= draw << 13, draw ^= draw >> 7, draw ^= draw << 17;
    // Calls the economy directly, so neither router nor envelope is part of this cost.
    server::Answer a = economy.StartVideo(tokens[draw % tokens.size()]);
    if (!a.ok()) state.SkipWithError("startVideo refused");
  }
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartVideoAmong)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// SQLite's own rate of small write transactions (one row updated, one inserted) on the
// same settings as the store (WAL; range(0) 1: synchronous=FULL, 0: NORMAL): the ceiling
// for the server's money-changing requests, each of which is one such transaction.
void BM_SqliteCommit(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("tesmaru-bench-" + platform::crypto::RandomHex(4));
  std::filesystem::create_directories(dir);
  sqlite3* db = nullptr;
  sqlite3_open((dir / "commit.db").string().c_str(), &db);
  auto exec = [&](const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  exec("PRAGMA journal_mode = WAL");
  exec(state.range(0) ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
  exec("CREATE TABLE a (id INTEGER PRIMARY KEY, money INTEGER NOT NULL)");
  exec("CREATE TABLE t (k TEXT PRIMARY KEY, a INTEGER NOT NULL, at INTEGER NOT NULL)");
  exec("INSERT INTO a VALUES (1, 0)");
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  // Preparing needs the tables to exist, so it follows the CREATE statements. Doing it once keeps
  // SQL parsing of these two statements out of the loop.
  sqlite3_prepare_v2(db, "UPDATE a SET money = money + 1 WHERE id = 1", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, 1, ?)", -1, &insert, nullptr);
  std::int64_t n = 0;
  for (auto _ : state) {
    // Takes the write lock at the start of the transaction instead of at the first UPDATE.
    exec("BEGIN IMMEDIATE");
    sqlite3_step(update);
    sqlite3_reset(update);
    const std::string key = platform::crypto::RandomHex(16);
    // SQLITE_TRANSIENT makes SQLite copy the text. The statement keeps its bindings across a
    // reset, while key is destroyed at the end of each iteration.
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, ++n);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    exec("COMMIT");
  }
  state.SetItemsProcessed(state.iterations());
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}
// Wall-clock time is used because a commit may wait for the disk, above all with synchronous=FULL,
// and CPU time would not show that wait.
BENCHMARK(BM_SqliteCommit)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
