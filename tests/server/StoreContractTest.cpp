// What every store backend promises, run on each: SQLite always, PostgreSQL when
// TESMARU_TEST_POSTGRES holds a connection string for a throw-away cluster (the test script
// starts one). Each test gets an empty database of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "server/admin/Operator.h"
#include "server/economy/Economy.h"
#include "server/store/DataDir.h"
#include "server/store/Migrations.h"
#include "server/store/NodeSettings.h"
#include "server/store/postgres/PgConnection.h"
#include "server/store/postgres/PgStore.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

// One hour before midnight in the server's zone: adding two hours is enough to reach the next day.
constexpr std::int64_t kStart = 1797951600000LL;

// "postgresql:///postgres?host=…" → the same server, database `name`.
std::string DatabaseUrl(const std::string& base, const std::string& name) {
  auto query = base.find('?');
  return "postgresql:///" + name + (query == std::string::npos ? "" : base.substr(query));
}

// The test parameter picks the backend, and m_open hides the choice from the tests. Calling m_open
// again gives a second, independent store on the same database, which is how the tests play two
// server nodes or a restart.
class StoreContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-contract-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    std::string error;
    if (GetParam() == "sqlite") {
      m_open = [this](std::string& e) -> std::unique_ptr<Store> { return SqliteStore::Open(m_dir + "/t.db", false, e); };
    } else {
      const char* base = std::getenv("TESMARU_TEST_POSTGRES");
      // A skip here leaves out the test body but TearDown still runs; m_pgName is still empty
      // then, so no database is dropped.
      if (!base || !*base) GTEST_SKIP() << "TESMARU_TEST_POSTGRES is not set (scripts/test.d/40-postgres.sh sets it)";
      m_pgBase = base;
      // The process id keeps test programs running side by side apart, the counter keeps the tests
      // within one program apart.
      m_pgName = "contract_" + std::to_string(::getpid()) + "_" + std::to_string(++s_databases);
      // CREATE DATABASE has to be sent over a connection to a database that already exists, here
      // the one named in the base string.
      PgConnection admin(m_pgBase);
      admin.Script("CREATE DATABASE " + m_pgName);
      m_open = [this](std::string& e) -> std::unique_ptr<Store> {
        return PgStore::Open(DatabaseUrl(m_pgBase, m_pgName), 8, e);
      };
    }
    m_store = m_open(error);
    ASSERT_TRUE(m_store) << error;
    m_config = ServerConfig::Defaults();
    // The tests claim a video without moving the clock, so no watching time may be demanded.
    m_config.minWatchSeconds = 0;
    // Equal bounds make each video pay exactly 100, which lets the tests compare balances to the
    // coin.
    m_config.videoCoinsMin = m_config.videoCoinsMax = 100;
    m_config.potSharePercent = 50;
    m_config.potMaturesNextDay = false;
    m_config.firstCoins = 1000;
    // Option 1 costs 300 coins and waits for review; option 2 costs 500 and is paid at once. The
    // last field makes that difference.
    m_config.cashOptions = {{1, "1元", "1元", 300, 1000, 1000, true}, {2, "2元", "2元", 500, 1000, 1000, false}};
    m_config.reviewSeconds = 3600;
    m_economy = std::make_unique<Economy>(m_config, *m_store, [this] { return m_now.load(); });
  }
  // The order matters: the economy refers to the store, and the store's connections should be
  // closed before its database is dropped.
  void TearDown() override {
    m_economy.reset();
    m_store.reset();
    // FORCE ends sessions still connected to the database, which would otherwise make the DROP
    // fail.
    if (!m_pgName.empty()) PgConnection(m_pgBase).Script("DROP DATABASE " + m_pgName + " WITH (FORCE)");
    std::filesystem::remove_all(m_dir);
  }

  // The first sign-in of an objectId creates its account with the 1000 first coins; later ones
  // find the same account. Returns the token and the uuid.
  std::pair<std::string, std::string> SignIn(const std::string& objectId) {
    TapProfile p;
    p.objectId = objectId;
    Answer a = m_economy->TapLogin(p);
    EXPECT_TRUE(a.ok());
    return {a.fields["token"], a.fields["uuid"]};
  }
  // The account must exist, as the lookup result is dereferenced directly.
  Account AccountOf(const std::string& uuid) {
    Account a;
    m_store->Transact([&](StoreSession& s) { a = *s.AccountByUuid(uuid); });
    return a;
  }
  // Rows come oldest first, which the running sum in the ledger test relies on.
  std::vector<LedgerEntry> LedgerOf(std::int64_t accountId) {
    std::vector<LedgerEntry> rows;
    m_store->Transact([&](StoreSession& s) { rows = s.Ledger(accountId); });
    return rows;
  }
  Operator MakeOperator() { return Operator(*m_store, [this] { return m_now.load(); }); }

  static inline int s_databases = 0;
  std::string m_dir;
  std::string m_pgBase, m_pgName;
  // Opens another connection to the same database, as a second server node would.
  std::function<std::unique_ptr<Store>(std::string&)> m_open;
  ServerConfig m_config;
  // Atomic because the clock lambdas read it from the worker threads of the parallel tests.
  std::atomic<std::int64_t> m_now{kStart};
  std::unique_ptr<Store> m_store;
  std::unique_ptr<Economy> m_economy;
};

// Walks one player through signup, video, wheel, pot, two withdrawals, a refund and a grant, then
// checks that the rows alone explain the balance. The second half breaks that agreement on purpose
// to see the audit notice.
TEST_P(StoreContractTest, EveryCoinMovementIsOneLedgerRowAndTheAuditFindsADisagreement) {
  auto [token, uuid] = SignIn("tap-ledger");
  Answer start = m_economy->StartVideo(token);
  ASSERT_TRUE(start.ok());
  ASSERT_TRUE(m_economy->VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]).ok());
  Answer draw = m_economy->LuckyDraw(token);
  ASSERT_TRUE(draw.ok());
  Answer prize = m_economy->VideoComplete(token, draw.fields["videoKey"], draw.fields["videoKey2"]);
  ASSERT_TRUE(prize.ok());
  // A claimed key is not paid again.
  EXPECT_EQ(m_economy->VideoComplete(token, draw.fields["videoKey"], draw.fields["videoKey2"]).code,
            ResultCode::kVideoKeyUsed);
  ASSERT_TRUE(m_economy->ReceiveSavingPot(token).ok());
  ASSERT_TRUE(m_economy->ApplyCash(token, 1).ok());  // under review
  ASSERT_TRUE(m_economy->ApplyCash(token, 2).ok());  // paid at once
  EXPECT_EQ(m_economy->ApplyCash(token, 99).code, ResultCode::kCashOptionUnknown);
  Operator op = MakeOperator();
  // back() is the 300-coin application made first, as the refund row checked below shows; `false`
  // rejects it.
  op.Decide(op.Withdrawals().back().withdrawal.id, false);
  op.Grant(uuid, -7);

  const Account a = AccountOf(uuid);
  const auto rows = LedgerOf(a.id);
  std::vector<std::string> sources;
  std::int64_t sum = 0;
  for (const auto& r : rows) {
    sources.push_back(r.source);
    sum += r.coins;
    EXPECT_EQ(r.balance, sum) << r.source;  // each row carries the balance after it
  }
  EXPECT_EQ(sources, (std::vector<std::string>{ledger::kSignup, ledger::kVideo, ledger::kWheel, ledger::kPot,
                                               ledger::kWithdrawal, ledger::kWithdrawal, ledger::kRefund,
                                               ledger::kGrant}));
  // The wheel's prize is taken from the answer instead of being assumed, and the expected balance
  // is built on it.
  const std::int64_t wheelCoins = prize.fields["addMoney"];
  EXPECT_EQ(rows[2].coins, wheelCoins);
  EXPECT_EQ(rows[4].coins, -300);
  EXPECT_EQ(rows[6].coins, 300);
  EXPECT_EQ(rows[6].ref, rows[4].ref);  // the refund names the application it gives back
  EXPECT_EQ(rows[1].request, "ad/videoComplete");
  EXPECT_EQ(rows[7].request, "admin grant");
  EXPECT_EQ(sum, a.money);
  // Half of each payment goes to the pot, up to the daily cap: 50 from the video, then half the
  // prize or what the cap leaves. A prize of 200 gives a pot of 150 if the cap allows it, and a
  // final balance of 1000 + 100 + 200 + 150 - 300 - 500 + 300 - 7 = 943.
  const std::int64_t pot = 50 + std::min<std::int64_t>(wheelCoins / 2, m_config.potDailyCap - 50);
  EXPECT_EQ(a.money, 1000 + 100 + wheelCoins + pot - 300 - 500 + 300 - 7);

  Operator::AuditReport report = op.Audit();
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(report.accounts, 1);
  EXPECT_EQ(report.ledgerRows, 8);

  // A balance changed behind the ledger's back, and a second payment of one key.
  m_store->Transact([&](StoreSession& s) {
    Account changed = *s.AccountById(a.id);
    changed.money += 5;
    s.UpdateAccount(changed);
  });
  // The row reuses the ref of the video already paid, and the store must refuse it. Had it been
  // kept, the difference checked below would be 5 - 100 = -95 instead of 5.
  EXPECT_THROW(m_store->Transact([&](StoreSession& s) {
    s.AppendLedger(LedgerEntry{0, a.id, 100, a.money + 100, ledger::kVideo, "test", rows[1].ref, m_now});
  }), std::exception);
  report = op.Audit();
  ASSERT_EQ(report.mismatches.size(), 1u);
  EXPECT_EQ(report.mismatches[0].uuid, uuid);
  EXPECT_EQ(report.mismatches[0].money - report.mismatches[0].ledgerSum, 5);
  EXPECT_FALSE(report.ok());
}

TEST_P(StoreContractTest, ParallelWithdrawalsTakeExactlyTheAffordableOnes) {
  // 1000 first coins + 2 videos = 1200: four withdrawals of 300 fit, the other 60 do not.
  auto [token, uuid] = SignIn("tap-burst");
  for (int i = 0; i < 2; ++i) {
    Answer start = m_economy->StartVideo(token);
    ASSERT_TRUE(m_economy->VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]).ok());
  }
  // A second node on the same database takes half of them.
  std::string error;
  auto secondStore = m_open(error);
  ASSERT_TRUE(secondStore) << error;
  // The second economy has its own store, so a lock inside one object cannot keep the balance
  // right; the database has to.
  Economy second(m_config, *secondStore, [this] { return m_now.load(); });
  std::atomic<int> paid{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  // `i` is copied because the loop goes on changing it. `token = token` makes a real variable of
  // the structured binding, which C++17 lambdas cannot capture directly.
  for (int i = 0; i < 64; ++i)
    threads.emplace_back([&, i, token = token] {
      // Odd numbers go to the second node and even ones to the first, 32 requests each.
      Answer a = (i % 2 ? second : *m_economy).ApplyCash(token, 1);
      (a.ok() ? paid : a.code == ResultCode::kNotEnoughCoins ? refused : other) += 1;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid, 4);
  EXPECT_EQ(refused, 60);
  // Lock conflicts between the nodes must be resolved inside the store; one that reached the
  // player as some other code would be counted here.
  EXPECT_EQ(other, 0);
  EXPECT_EQ(AccountOf(uuid).money, 0);
  EXPECT_TRUE(MakeOperator().Audit().ok());
}

// Sixteen claims of one key, split over two nodes. The account ends at 1000 + 100 = 1100,
// whichever thread wins.
TEST_P(StoreContractTest, OneVideoKeyClaimedAtOnceFromManyThreadsPaysOnce) {
  auto [token, uuid] = SignIn("tap-race");
  Answer start = m_economy->StartVideo(token);
  std::string error;
  auto secondStore = m_open(error);
  ASSERT_TRUE(secondStore) << error;
  Economy second(m_config, *secondStore, [this] { return m_now.load(); });
  std::atomic<int> paid{0}, used{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i, token = token] {
      // A failure other than kVideoKeyUsed adds 0, which leaves `used` short of 15 and fails the
      // test.
      Answer a = (i % 2 ? second : *m_economy).VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]);
      (a.ok() ? paid : used) += a.ok() || a.code == ResultCode::kVideoKeyUsed ? 1 : 0;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(used, 15);
  EXPECT_EQ(AccountOf(uuid).money, 1100);
}

// The first account and its ledger row go in without trouble; the exception from the later insert
// has to take both back out.
TEST_P(StoreContractTest, FailedTransactionLeavesNothing) {
  EXPECT_THROW(m_store->Transact([](StoreSession& s) {
    Account a;
    a.uuid = "u1";
    a.objectId = "o1";
    a.money = 10;
    a.id = s.InsertAccount(a);
    s.AppendLedger(LedgerEntry{0, a.id, 10, 10, ledger::kGrant, "test", "", 0});
    // A new uuid, so that the clash is not on that field but on the repeated objectId.
    a.uuid = "u2";
    s.InsertAccount(a);  // the same objectId again
  }), std::exception);
  m_store->Transact([](StoreSession& s) {
    EXPECT_TRUE(s.Accounts().empty());
    EXPECT_EQ(s.LedgerRowCount(), 0);
  });
}

// A new account's first login from two nodes at once makes one account (the loser of the
// unique key runs again and finds it).
TEST_P(StoreContractTest, OneNewPlayerSigningInOnTwoNodesAtOnceGetsOneAccount) {
  std::string error;
  auto secondStore = m_open(error);
  ASSERT_TRUE(secondStore) << error;
  Economy second(m_config, *secondStore, [this] { return m_now.load(); });
  // Each thread writes only its own slot, so the vector needs no lock.
  std::vector<std::string> uuids(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      TapProfile p;
      p.objectId = "tap-twice";
      Answer a = (i % 2 ? second : *m_economy).TapLogin(p);
      if (a.ok()) uuids[static_cast<std::size_t>(i)] = a.fields["uuid"];
    });
  for (auto& t : threads) t.join();
  // A failed login leaves an empty string, which differs from a successful one. If all eight
  // failed they would be equal, but then the account count below would be 0.
  for (const auto& u : uuids) EXPECT_EQ(u, uuids[0]);
  m_store->Transact([](StoreSession& s) { EXPECT_EQ(s.Accounts().size(), 1u); });
  EXPECT_TRUE(MakeOperator().Audit().ok());
}

TEST_P(StoreContractTest, SchemaVersionsAreRecordedOnceAcrossRestarts) {
  // Released in this order because the economy refers to the store. Both must be gone for the next
  // open to be a true restart.
  m_economy.reset();
  m_store.reset();
  std::string error;
  m_store = m_open(error);  // a second start: nothing left to apply
  ASSERT_TRUE(m_store) << error;
  if (GetParam() == "sqlite") return;  // the SQLite file is read directly in StoreTest
  PgConnection db(DatabaseUrl(m_pgBase, m_pgName));
  // Each schema version leaves one row, so the number of rows equals the latest version; a restart
  // that recorded them again would make it larger.
  EXPECT_EQ(db.Run("SELECT COUNT(*), COUNT(DISTINCT version), MAX(version) FROM schema_version").Int(0, 0),
            LatestSchemaVersion());
  // Pretends that a newer server has already migrated this database.
  db.Run("INSERT INTO schema_version (version, applied_at, what) VALUES ($1, 0, 'from the future')",
         {LatestSchemaVersion() + 1});
  // The open store goes first, so the refusal below comes from a fresh start meeting the higher
  // version.
  m_store.reset();
  EXPECT_FALSE(m_open(error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// PostgreSQL only: connections the database drops (a restart, an operator's
// pg_terminate_backend) are replaced and the transaction runs again.
TEST_P(StoreContractTest, DroppedConnectionsAreReplacedAndTheWorkRunsAgain) {
  if (GetParam() == "sqlite") GTEST_SKIP() << "an embedded database has no connections to drop";
  auto [token, uuid] = SignIn("tap-dropped");
  // The cast holds only because the SQLite case was skipped above.
  auto* pg = static_cast<PgStore*>(m_store.get());
  const long before = pg->retries();
  PgConnection admin(m_pgBase);
  // Ends the sessions on the test's own database. The admin connection is on the base database,
  // and the pid condition spares it in any case.
  admin.Run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()",
            {m_pgName});
  // The pooled connections are dead by now, so this call has to reconnect. The 500 coins must go
  // once: 1000 - 500 leaves 500, while a double charge would leave 0.
  Answer a = m_economy->ApplyCash(token, 2);
  EXPECT_TRUE(a.ok());
  EXPECT_EQ(a.fields["money"], 500);
  // Without this the test would also pass if the connections had never been dropped.
  EXPECT_GT(pg->retries(), before);
  EXPECT_TRUE(MakeOperator().Audit().ok());
}

TEST_P(StoreContractTest, NodesShareOneSecretAndAreRefusedWithAnotherEconomy) {
  std::string error;
  auto secondStore = m_open(error);
  ASSERT_TRUE(secondStore) << error;
  // Both nodes have to get the same secret from the database, whichever of them asks first.
  const std::string secret = NodeSettings::SharedSecret(*m_store);
  EXPECT_EQ(NodeSettings::SharedSecret(*secondStore), secret);
  EXPECT_EQ(secret.size(), DataDir::kSecretLength);

  ServerConfig other = m_config;
  other.threads = 4;  // a per-node limit, free to differ
  // This configuration becomes the one that later checks on the database are compared with, from
  // either node.
  ASSERT_TRUE(NodeSettings::CheckConfig(*m_store, m_config, false, error)) << error;
  EXPECT_TRUE(NodeSettings::CheckConfig(*secondStore, other, false, error)) << error;
  // Index 1 is the second option, whose price goes from 500 to 700. The error must name the field
  // and both values.
  other.cashOptions[1].needMoney = 700;
  EXPECT_FALSE(NodeSettings::CheckConfig(*secondStore, other, false, error));
  EXPECT_NE(error.find("\"cash.options[1].needMoney\" differs"), std::string::npos) << error;
  EXPECT_NE(error.find("500 there, 700 here"), std::string::npos) << error;
  // Adopted by one node, the new file is the one the others must match.
  EXPECT_TRUE(NodeSettings::CheckConfig(*secondStore, other, true, error)) << error;
  EXPECT_FALSE(NodeSettings::CheckConfig(*m_store, m_config, false, error));
  EXPECT_TRUE(NodeSettings::CheckConfig(*m_store, other, false, error)) << error;
}

TEST_P(StoreContractTest, AResentWithdrawalIsAnsweredAsTheFirstAndAppliedOnce) {
  auto [token, uuid] = SignIn("tap-resend");
  auto [otherToken, otherUuid] = SignIn("tap-resend-other");
  // The third argument is the id the game gives the request; it is what makes a resend
  // recognisable.
  Answer first = m_economy->ApplyCash(token, 1, "r-1");
  ASSERT_TRUE(first.ok());
  // This is the whole review period, so the resend arrives when the first application has had time
  // to come due. The answer must still be the original one.
  m_now += 3600 * 1000;
  // The game resends the unchanged request whose answer it lost, here to the other node.
  std::string error;
  auto secondStore = m_open(error);
  ASSERT_TRUE(secondStore) << error;
  Economy second(m_config, *secondStore, [this] { return m_now.load(); });
  Answer again = second.ApplyCash(token, 1, "r-1");
  ASSERT_TRUE(again.ok());
  // The whole answer is compared, so the balance shown is the one from the first time.
  EXPECT_EQ(again.fields, first.fields);
  EXPECT_EQ(AccountOf(uuid).money, 700);
  // Another id is another application, and so is every request without one; another
  // player's id that happens to be the same is theirs.
  EXPECT_EQ(second.ApplyCash(token, 1, "r-2").fields["money"], 400);
  EXPECT_EQ(second.ApplyCash(token, 1).fields["money"], 100);
  EXPECT_EQ(second.ApplyCash(token, 1).code, ResultCode::kNotEnoughCoins);
  EXPECT_EQ(m_economy->ApplyCash(otherToken, 1, "r-1").fields["money"], 700);
  EXPECT_EQ(AccountOf(otherUuid).money, 700);
  const std::int64_t id = AccountOf(uuid).id;
  // Three applications count: "r-1" once, "r-2", and the one without an id. The refused one leaves
  // no row.
  m_store->Transact([&](StoreSession& s) { EXPECT_EQ(s.Withdrawals(id).size(), 3u); });
  EXPECT_TRUE(MakeOperator().Audit().ok());
}

// What the operator's console reads: the queue oldest first, search, a player's ledger
// newest first, per-day figures in the server's zone, and sessions that lapse.
TEST_P(StoreContractTest, ConsoleQueriesAndSessions) {
  auto [token, uuid] = SignIn("tap-console-a");
  // The steps of one second give the applications different times. The second player applies
  // first, so an order by account id would not pass for an order by time.
  m_now += 1000;
  auto [otherToken, otherUuid] = SignIn("tap-console-b");
  ASSERT_TRUE(m_economy->ApplyCash(otherToken, 1).ok());
  m_now += 1000;
  ASSERT_TRUE(m_economy->ApplyCash(token, 1).ok());
  Answer start = m_economy->StartVideo(token);
  ASSERT_TRUE(m_economy->VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]).ok());
  const std::int64_t a = AccountOf(uuid).id, b = AccountOf(otherUuid).id;
  // kStart is 23:00 in the zone (UTC+8): everything so far is on one day.
  const std::int64_t offset = 8 * 3600 * 1000LL, day = (kStart + offset) / (24 * 3600 * 1000LL);
  m_store->Transact([&](StoreSession& s) {
    Account named = *s.AccountById(b);
    // '%' and '_' are the wildcards of SQL's LIKE, so this name shows whether a search takes them
    // literally.
    named.nickname = "100%_real";
    s.UpdateAccount(named);
  });
  m_store->Transact([&](StoreSession& s) {
    auto queue = s.WithdrawalsUnderReview();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].accountId, b);
    EXPECT_EQ(queue[1].accountId, a);

    // One search box serves several fields: the uuid, the account id as text, and a part of the
    // nickname.
    EXPECT_EQ(s.FindAccounts(uuid, 10).at(0).id, a);
    EXPECT_EQ(s.FindAccounts(std::to_string(b), 10).size(), 1u);
    EXPECT_EQ(s.FindAccounts("%_r", 10).at(0).id, b);
    EXPECT_TRUE(s.FindAccounts("_x", 10).empty());  // no wildcards

    // The video was claimed after the withdrawal, so it comes first; the limit of 2 cuts off the
    // signup row.
    auto recent = s.RecentLedger(a, 2);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].source, ledger::kVideo);
    EXPECT_EQ(recent[1].source, ledger::kWithdrawal);

    // Both ends of the range count, and the day before has no row at all because nothing happened
    // on it.
    auto players = s.DailyPlayers(day - 1, day, offset);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].day, day);
    EXPECT_EQ(players[0].newPlayers, 2);
    EXPECT_EQ(players[0].activePlayers, 2);

    std::map<std::string, std::pair<int, std::int64_t>> sources;
    for (const auto& row : s.DailyLedger(day, day, offset)) sources[row.source] = {row.rows, row.coins};
    // Two signups of 1000 make 2000 coins, and two withdrawals of 300 make -600; the sign is kept.
    EXPECT_EQ(sources[ledger::kSignup], std::make_pair(2, std::int64_t{2000}));
    EXPECT_EQ(sources[ledger::kVideo], std::make_pair(1, std::int64_t{100}));
    EXPECT_EQ(sources[ledger::kWithdrawal], std::make_pair(2, std::int64_t{-600}));
    EXPECT_TRUE(s.DailyLedger(day + 1, day + 1, offset).empty());

    auto cash = s.DailyCash(day, day, offset);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0].amount, "1元");
    EXPECT_EQ(cash[0].applied, 2);
    EXPECT_EQ(cash[0].paid, 0);
  });
  std::int64_t aWithdrawal = 0;
  // Read in a transaction of its own, so it is finished before Decide starts another on the same
  // store.
  m_store->Transact([&](StoreSession& s) { aWithdrawal = s.Withdrawals(a).at(0).id; });
  // The third argument is the name written to the audit log. Rejecting this application leaves
  // just the other one to be settled.
  Operator(*m_store, [this] { return m_now.load(); }, "carol").Decide(aWithdrawal, false);
  // An hour after midnight: the other application came due and counts as paid today.
  m_now += 2 * 3600 * 1000LL;
  m_store->Transact([&](StoreSession& s) {
    // The remaining application was made at 23:00:01 with an hour's review, so it came due one
    // second after midnight and belongs to day + 1.
    s.SettleDue(m_now);
    EXPECT_EQ(s.DailyCash(day + 1, day + 1, offset).at(0).paid, 1);
    auto audit = s.AuditLog(5);
    // The one entry is the rejection; settling by time is not an operator's act and adds none.
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].operatorName, "carol");
    EXPECT_EQ(audit[0].action, "reject");

    const std::int64_t op = s.InsertOperator({0, "alice", "scrypt$x", 1});
    s.InsertConsoleSession({"h1", op, "", "c1", m_now + 1000});
    // The expiry moment itself is already too late: at + 999 ms the session is found, at + 1000 ms
    // it is not.
    EXPECT_EQ(s.ConsoleSessionByHash("h1", m_now + 999)->operatorName, "alice");
    EXPECT_FALSE(s.ConsoleSessionByHash("h1", m_now + 1000));
  });
  // Operator names are unique. The attempt has its own transaction, so its rollback leaves the
  // first "alice" in place.
  EXPECT_THROW(m_store->Transact([&](StoreSession& s) { s.InsertOperator({0, "alice", "scrypt$y", 2}); }),
               std::exception);
  EXPECT_TRUE(MakeOperator().Audit().ok());
}

// The backend's name becomes the test's suffix, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace server
