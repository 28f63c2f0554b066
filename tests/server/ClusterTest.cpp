// Several server nodes on one PostgreSQL database behind a load balancer, as deployed. Runs
// when the cluster suite (scripts/test.d/40-postgres.sh) has started one and says where:
//   TESMARU_CLUSTER_LB      the balancer's loopback port
//   TESMARU_CLUSTER_NODES   the nodes' loopback ports, comma-separated
//   TESMARU_CLUSTER_STORE   the database's connection URI
//   TESMARU_CLUSTER_VICTIM  the process id of the node the kill test ends with SIGKILL
#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/crypto/Crypto.h"
#include "server/core/KeyHash.h"
#include "server/store/postgres/PgConnection.h"
#include "tests/server/GameClient.h"

namespace server::test {
namespace {

using nlohmann::json;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("TESMARU_CLUSTER_LB").empty()) GTEST_SKIP() << "no cluster (scripts/test.d/40-postgres.sh starts one)";
    m_lb = std::stoi(Env("TESMARU_CLUSTER_LB"));
    std::stringstream nodes(Env("TESMARU_CLUSTER_NODES"));
    for (std::string port; std::getline(nodes, port, ',');) m_nodes.push_back(std::stoi(port));
    ASSERT_GE(m_nodes.size(), 2u);
    m_db = std::make_unique<PgConnection>(Env("TESMARU_CLUSTER_STORE"));
  }

  // A client of one port with the message key every node hands out.
  GameClient ClientOf(int port) {
    GameClient c(port);
    c.FetchConfig();
    return c;
  }
  // One request that may meet a dead node: the answer, or null when none came.
  static json TryCall(const GameClient& c, const std::string& endpoint, const json& request) {
    auto param = platform::crypto::DesEncryptToBase64(c.key(), request.dump());
    GameClient::Raw raw = c.PostParam(endpoint, param.value_or(""));
    if (raw.status != 200) return nullptr;
    auto plain = platform::crypto::DesDecryptFromBase64(c.key(), raw.body);
    if (!plain) return nullptr;
    return json::parse(*plain, nullptr, false);
  }
  std::int64_t AccountId(const std::string& uuid) {
    return m_db->Run("SELECT id FROM accounts WHERE uuid = $1", {uuid}).Int(0, 0);
  }

  int m_lb = 0;
  std::vector<int> m_nodes;
  std::unique_ptr<PgConnection> m_db;
};

TEST_F(ClusterTest, EveryNodeHandsOutTheSameKeyAndKnowsEveryPlayer) {
  GameClient a = ClientOf(m_nodes[0]);
  GameClient b = ClientOf(m_nodes[1]);
  EXPECT_EQ(a.key(), b.key());
  json login = a.TapLogin("tap-cluster-both");
  ASSERT_EQ(login["code"], 0);
  json info = b.Call("cash/getUserCashInfo", {{"token", login["token"]}});
  EXPECT_EQ(info["code"], 0);
  EXPECT_EQ(info["money"], login["money"]);
}

TEST_F(ClusterTest, ParallelWithdrawalsAcrossNodesTakeExactlyTheAffordableOnes) {
  GameClient lb = ClientOf(m_lb);
  json login = lb.TapLogin("tap-cluster-burst");
  ASSERT_EQ(login["code"], 0);
  const std::int64_t first = login["money"];
  // The suite's config: option 9 costs 1000 coins, up to 1000 a day.
  const int affordable = static_cast<int>(first / 1000);
  ASSERT_LT(affordable, 64);
  std::atomic<int> paid{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 64; ++i)
    threads.emplace_back([&, i] {
      GameClient c(m_nodes[static_cast<std::size_t>(i) % m_nodes.size()]);
      c.set_key(lb.key());
      json a = TryCall(c, "cash/applyCash", {{"token", login["token"]}, {"cashConfigId", 9}});
      int code = a.is_object() ? a.value("code", -1) : -1;
      (code == 0 ? paid : code == 3004 ? refused : other) += 1;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid, affordable);
  EXPECT_EQ(refused, 64 - affordable);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(lb.Call("cash/getUserCashInfo", {{"token", login["token"]}})["money"], first - affordable * 1000);
}

TEST_F(ClusterTest, OneVideoKeySentToEveryNodeAtOnceIsPaidOnce) {
  GameClient lb = ClientOf(m_lb);
  json login = lb.TapLogin("tap-cluster-key");
  json start = lb.Call("ad/startVideo", {{"token", login["token"]}});
  ASSERT_EQ(start["code"], 0);
  json claim = {{"token", login["token"]}, {"videoKey", start["videoKey"]}, {"videoKey2", start["videoKey2"]},
                {"clientAdId", ""}, {"clientTime", ""}};
  std::atomic<int> paid{0}, used{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      GameClient c(m_nodes[static_cast<std::size_t>(i) % m_nodes.size()]);
      c.set_key(lb.key());
      json a = TryCall(c, "ad/videoComplete", claim);
      int code = a.is_object() ? a.value("code", -1) : -1;
      (code == 0 ? paid : used) += code == 0 || code == 2002 ? 1 : 0;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(used, 7);
  EXPECT_EQ(m_db->Run("SELECT COUNT(*) FROM ledger WHERE ref = $1", {KeyHash(start["videoKey"].get<std::string>())}).Int(0, 0), 1);
}

// Players claim videos and withdraw through the balancer while one node is killed outright.
// Nothing is half done: every answer a player got is in the ledger, and the only ledger
// rows nobody was told of belong to requests that got no answer (the node died after the
// commit). The suite runs the audit afterwards.
TEST_F(ClusterTest, ANodeKilledMidBurstLosesNothing) {
  const std::string victim = Env("TESMARU_CLUSTER_VICTIM");
  ASSERT_FALSE(victim.empty());
  GameClient lb = ClientOf(m_lb);
  constexpr int kPlayers = 12;
  constexpr int kRounds = 15;
  struct Player {
    json login;
    std::set<std::string> toldKeys;  // digests of keys whose claim was answered as paid
    std::int64_t toldWithdrawals = 0;
    int unanswered = 0;
  };
  std::vector<Player> players(kPlayers);
  for (int p = 0; p < kPlayers; ++p) {
    players[p].login = lb.TapLogin("tap-cluster-kill-" + std::to_string(p));
    ASSERT_EQ(players[p].login["code"], 0);
  }
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < kPlayers; ++p)
    threads.emplace_back([&, p] {
      Player& me = players[static_cast<std::size_t>(p)];
      const json token = me.login["token"];
      for (int r = 0; r < kRounds; ++r) {
        json start = TryCall(lb, "ad/startVideo", {{"token", token}});
        if (!start.is_object() || start.value("code", -1) != 0) {
          ++me.unanswered;
          continue;
        }
        json claim = TryCall(lb, "ad/videoComplete",
                             {{"token", token}, {"videoKey", start["videoKey"]}, {"videoKey2", start["videoKey2"]},
                              {"clientAdId", ""}, {"clientTime", ""}});
        if (claim.is_object() && claim.value("code", -1) == 0) me.toldKeys.insert(KeyHash(start["videoKey"].get<std::string>()));
        else ++me.unanswered;
        json cash = TryCall(lb, "cash/applyCash", {{"token", token}, {"cashConfigId", 10}});
        if (cash.is_object() && cash.value("code", -1) == 0) ++me.toldWithdrawals;
        else if (!cash.is_object() || cash.value("code", -1) == 5000) ++me.unanswered;
      }
      ++done;
    });
  // Kill one node once the burst is well under way.
  while (done == 0 && m_db->Run("SELECT COUNT(*) FROM ledger WHERE request = 'ad/videoComplete'").Int(0, 0) < 40)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(victim)), SIGKILL), 0);
  for (auto& t : threads) t.join();

  int unansweredInAll = 0;
  for (const auto& me : players) {
    const std::int64_t id = AccountId(me.login["uuid"]);
    PgRows claims = m_db->Run("SELECT ref FROM ledger WHERE account_id = $1 AND source = 'video'", {id});
    std::set<std::string> paid;
    for (int i = 0; i < claims.size(); ++i) paid.insert(claims.Text(i, 0));
    for (const auto& key : me.toldKeys) EXPECT_TRUE(paid.count(key)) << "a claim answered as paid is not in the ledger";
    const std::int64_t withdrawals =
        m_db->Run("SELECT COUNT(*) FROM ledger WHERE account_id = $1 AND source = 'withdrawal'", {id}).Int(0, 0);
    EXPECT_GE(withdrawals, me.toldWithdrawals);
    // Rows nobody was told of come only from requests that got no answer.
    EXPECT_LE(static_cast<std::int64_t>(paid.size() - me.toldKeys.size()) + (withdrawals - me.toldWithdrawals),
              me.unanswered);
    unansweredInAll += me.unanswered;
    // What the player sees now is what the ledger says.
    json info = TryCall(lb, "cash/getUserCashInfo", {{"token", me.login["token"]}});
    ASSERT_TRUE(info.is_object());
    EXPECT_EQ(info["money"], m_db->Run("SELECT SUM(coins) FROM ledger WHERE account_id = $1", {id}).Int(0, 0));
  }
  // The balancer moved the players to the surviving node: most requests were answered.
  EXPECT_LT(unansweredInAll, kPlayers * kRounds);
  RecordProperty("unanswered", unansweredInAll);
}

}  // namespace
}  // namespace server::test
