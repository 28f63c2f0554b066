// The operator's commands on a live server's store.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "tests/server/GameClient.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;

TEST(AdminTest, ListsDecidesAndGrantsBesideARunningServer) {
  ServerProcess server;
  server.Start({{"account", {{"firstCoins", 5000}}}, {"cash", {{"reviewSeconds", 3600}}}});
  GameClient client(server.port());
  client.FetchConfig();
  json alice = client.TapLogin("tap-admin-a");
  json bob = client.TapLogin("tap-admin-b");
  for (const json* who : {&alice, &bob})
    ASSERT_EQ(client.Call("cash/applyCash", {{"token", (*who)["token"]}, {"cashConfigId", 1}})["code"], 0);

  std::string out;
  ASSERT_EQ(server.Admin({"players", "--json"}, out), 0);
  json players = json::parse(out);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]["uuid"], alice["uuid"]);
  EXPECT_EQ(players[0]["money"], 2000);
  EXPECT_EQ(players[0]["nickname"], "玩家一");

  ASSERT_EQ(server.Admin({"withdrawals", "--json"}, out), 0);
  json list = json::parse(out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["status"], "review");
  EXPECT_EQ(list[0]["coins"], 3000);
  std::string bobsId = std::to_string(list[0]["id"].get<int>());
  std::string alicesId = std::to_string(list[1]["id"].get<int>());
  EXPECT_EQ(list[1]["uuid"], alice["uuid"]);

  ASSERT_EQ(server.Admin({"approve", alicesId}, out), 0);
  ASSERT_EQ(server.Admin({"reject", bobsId}, out), 0);
  EXPECT_NE(out.find("refunded"), std::string::npos);
  EXPECT_EQ(server.Admin({"approve", bobsId}, out), 1);  // decided already
  EXPECT_EQ(server.Admin({"reject", "999"}, out), 1);

  // The players see the outcome: alice's is paid, bob has his coins back and no record.
  json aliceRecords = client.Call("cash/getUserApplyCashList", {{"token", alice["token"]}});
  EXPECT_EQ(aliceRecords["list"][0]["cashStatus"], 2);
  EXPECT_EQ(client.Call("cash/getUserApplyCashList", {{"token", bob["token"]}})["list"].size(), 0u);
  json bobInfo = client.Call("cash/getUserCashInfo", {{"token", bob["token"]}});
  EXPECT_EQ(bobInfo["money"], 5000);
  EXPECT_EQ(bobInfo["receiveMoneyAll"]["1"], 0);

  ASSERT_EQ(server.Admin({"grant", alice["uuid"], "250"}, out), 0);
  EXPECT_EQ(client.Call("cash/getUserCashInfo", {{"token", alice["token"]}})["money"], 2250);
  EXPECT_EQ(server.Admin({"grant", alice["uuid"], "-3000"}, out), 1);  // would go below zero
  EXPECT_EQ(server.Admin({"grant", "nobody", "1"}, out), 1);
  EXPECT_EQ(server.Admin({"grant", alice["uuid"], "lots"}, out), 2);
  EXPECT_EQ(server.Admin({"explode"}, out), 2);

  // A nickname carrying a terminal escape sequence is shown defused in the table.
  ASSERT_EQ(client.Call("login/tapLogin", {{"objectId", "tap-admin-c"}, {"nickname", "\x1b]0;owned\x07" "eve"}})["code"], 0);
  ASSERT_EQ(server.Admin({"players"}, out), 0);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_NE(out.find("?]0;owned?eve"), std::string::npos);
  EXPECT_EQ(out.rfind("USER", 0), 0u);
  EXPECT_NE(out.find(alice["uuid"].get<std::string>()), std::string::npos);
  EXPECT_NE(out.find("2250"), std::string::npos);
  ASSERT_EQ(server.Admin({"withdrawals"}, out), 0);
  EXPECT_NE(out.find("paid"), std::string::npos);
  EXPECT_NE(out.find("rejected"), std::string::npos);

  // Every movement above is in the ledger; a balance changed behind its back is named.
  ASSERT_EQ(server.Admin({"audit"}, out), 0) << out;
  EXPECT_NE(out.find("3 accounts"), std::string::npos) << out;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((server.dataDir() + "/tesmaru.db").c_str(), &db), SQLITE_OK);
  std::string sql = "UPDATE accounts SET money = money + 1 WHERE uuid = '" + bob["uuid"].get<std::string>() + "'";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(server.Admin({"audit", "--json"}, out), 1) << out;
  json audit = json::parse(out);
  EXPECT_FALSE(audit["ok"]);
  ASSERT_EQ(audit["disagreeing"].size(), 1u);
  EXPECT_EQ(audit["disagreeing"][0]["uuid"], bob["uuid"]);
  EXPECT_EQ(audit["disagreeing"][0]["difference"], 1);
}

TEST(AdminTest, AFolderWithoutServerDataIsLeftAsItIsAndARefundPastTheCapIsRefused) {
  ServerProcess server;
  server.Start({{"account", {{"firstCoins", 5000}}}, {"cash", {{"reviewSeconds", 3600}}}});
  std::string out;
  // A mistyped path is not created; a folder without a database is neither used nor changed.
  const std::string missing = server.root() + "/no/such/data";
  EXPECT_EQ(ServerProcess::RunAdmin(missing, {"players"}, out), 1);
  EXPECT_FALSE(std::filesystem::exists(server.root() + "/no"));
  const std::string empty = server.root() + "/empty";
  std::filesystem::create_directory(empty);
  ::chmod(empty.c_str(), 0755);
  EXPECT_EQ(ServerProcess::RunAdmin(empty, {"players"}, out), 1);
  struct stat st {};
  ASSERT_EQ(::stat(empty.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(std::filesystem::is_empty(empty));
  // The real folder's mode is the server's business; a read-only command keeps it.
  ::chmod(server.dataDir().c_str(), 0750);
  EXPECT_EQ(server.Admin({"players"}, out), 0);
  ASSERT_EQ(::stat(server.dataDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  GameClient client(server.port());
  client.FetchConfig();
  json eve = client.TapLogin("tap-admin-cap");
  ASSERT_EQ(client.Call("cash/applyCash", {{"token", eve["token"]}, {"cashConfigId", 1}})["code"], 0);
  // 2000 coins left: bring them to 1000 below the cap, then the 3000-coin refund cannot fit.
  ASSERT_EQ(server.Admin({"grant", eve["uuid"], std::to_string(2147483647LL - 1000 - 2000)}, out), 0);
  ASSERT_EQ(server.Admin({"withdrawals", "--json"}, out), 0);
  const std::string id = std::to_string(json::parse(out)[0]["id"].get<int>());
  EXPECT_EQ(server.Admin({"reject", id}, out), 1);
  EXPECT_EQ(client.Call("cash/getUserCashInfo", {{"token", eve["token"]}})["money"], 2147483647LL - 1000);
  ASSERT_EQ(server.Admin({"withdrawals", "--json"}, out), 0);
  EXPECT_EQ(json::parse(out)[0]["status"], "review");
  // With room made, the same rejection goes through and refunds everything.
  ASSERT_EQ(server.Admin({"grant", eve["uuid"], "-5000"}, out), 0);
  EXPECT_EQ(server.Admin({"reject", id}, out), 0);
  EXPECT_EQ(client.Call("cash/getUserCashInfo", {{"token", eve["token"]}})["money"], 2147483647LL - 3000);
}

}  // namespace
}  // namespace server::test
