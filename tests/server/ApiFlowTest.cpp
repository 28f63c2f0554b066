// The endpoints over real HTTP against the server binary: configuration, sign-in, videos,
// the wheel, the saving pot and withdrawals.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/crypto/Crypto.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;

// Runs the game server as a real process and checks its answers, codes and balances over HTTP. The
// settings here keep the sums simple: a video pays exactly 100 coins with no minimum watch time,
// the pot gains 20 percent of that up to 50 a day, and an account starts with 1000. Each test
// adjusts this config where needed and passes it to StartWith, which must run before client() is
// used. A login then yields the token for player calls, and a started video or wheel draw yields
// the key pair that a claim must hand back.
json FastConfig() {
  return json{{"video", {{"minWatchSeconds", 0}, {"coinsMin", 100}, {"coinsMax", 100}, {"adUnits", {"rv_a", "rv_b"}}}},
              {"savingPot", {{"maturesNextDay", false}, {"sharePercent", 20}, {"dailyCap", 50}}},
              {"account", {{"firstCoins", 1000}}}};
}

class ApiFlowTest : public ::testing::Test {
 protected:
  // The client needs the port of a running server, so it is made after Start. FetchConfig then
  // gives it the key used for later requests. Until this has run, m_client is null and client()
  // must not be called.
  void StartWith(const json& config) {
    m_server.Start(config);
    m_client = std::make_unique<GameClient>(m_server.port());
    m_client->FetchConfig();
  }
  void SetUp() override {}
  GameClient& client() { return *m_client; }

  // One complete rewarded video; returns the claim answer.
  json WatchVideo(const std::string& token) {
    // The claim follows at once, so this helper can only be paid when minWatchSeconds is 0. A
    // refused start is reported, but the claim is sent all the same.
    json start = client().Call("ad/startVideo", {{"token", token}});
    EXPECT_EQ(start["code"], 0) << start.dump();
    return client().Call("ad/videoComplete", {{"token", token},
                                              {"videoKey", start["videoKey"]},
                                              {"videoKey2", start["videoKey2"]},
                                              {"clientAdId", ""},
                                              {"clientTime", ""}});
  }

  // Members are destroyed in reverse order, so the client goes away before the server it talks to.
  ServerProcess m_server;
  std::unique_ptr<GameClient> m_client;
};

TEST_F(ApiFlowTest, ConfigurationCarriesKeyOptionsAndEncipheredClientParameters) {
  StartWith(FastConfig());
  // StartWith has already fetched the configuration once for the key; this second fetch is for
  // looking at the answer itself.
  json answer = client().FetchConfig();
  EXPECT_EQ(answer["code"], 0);
  EXPECT_EQ(answer["errorMsg"], "");
  ASSERT_TRUE(answer["localMsgSecret"].is_string());
  EXPECT_EQ(answer["localMsgSecret"].get<std::string>().size(), 16u);

  ASSERT_TRUE(answer["cashConfigList"].is_array());
  ASSERT_FALSE(answer["cashConfigList"].empty());
  for (const auto& row : answer["cashConfigList"]) {
    EXPECT_TRUE(row["id"].is_number_integer());
    EXPECT_TRUE(row["cashName"].is_string());
    EXPECT_TRUE(row["needMoney"].is_number_integer());
    EXPECT_TRUE(row["dailyCount"].is_number_integer());
    EXPECT_TRUE(row["allCount"].is_number_integer());
    EXPECT_TRUE(row["isCheck"].is_boolean());
  }

  // clientParam is Base64 DES under the 8 characters after the secret's first.
  ASSERT_TRUE(answer["clientParam"].is_string());
  // Counted from 0, those are characters 1 to 8 of the 16, and client().key() holds them. The
  // result is an optional, so it is checked before it is parsed.
  auto plain = platform::crypto::DesDecryptFromBase64(client().key(), answer["clientParam"].get<std::string>());
  ASSERT_TRUE(plain.has_value());
  json param = json::parse(*plain);
  EXPECT_EQ(param["clientVersion"], 1);
  // Each of these has to be a JSON string, even where the name suggests a number, as with
  // autoFullVideoTime.
  for (const char* member : {"private_url", "user_service_url", "m_banner_ad", "m_kaiping_ad", "m_xinxiliu_ad",
                             "autoFullVideoTime", "m_fullVideoId", "FullVideoType", "m_appId", "weixinId"})
    EXPECT_TRUE(param[member].is_string()) << member;

  // The key works for the next request, and a wrong game key is refused in plain JSON.
  EXPECT_EQ(client().TapLogin("tap-config")["code"], 0);
  auto wrong = client().PostParam("login/getSystemConfigList", R"({"gameKey":"0123"})");
  EXPECT_EQ(json::parse(wrong.body)["code"], 1011);
}

TEST_F(ApiFlowTest, ClientVersionAndSecretFollowTheSettingsAndTheDataFolder) {
  json config = FastConfig();
  config["clientParam"] = {{"clientVersion", 0}};
  StartWith(config);
  std::string key = client().key();
  json answer = client().FetchConfig();
  auto plain = platform::crypto::DesDecryptFromBase64(key, answer["clientParam"].get<std::string>());
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(json::parse(*plain)["clientVersion"], 0);
  // The secret is made once and kept across restarts.
  EXPECT_EQ(m_server.Stop(), 0);
  m_server.Start(config);
  // A new client holds no key from before the restart, so an equal key shows that the server kept
  // its secret in the data folder.
  GameClient again(m_server.port());
  again.FetchConfig();
  EXPECT_EQ(again.key(), key);
}

TEST_F(ApiFlowTest, TheAgreementLinksPointAtTheServersOwnChinesePages) {
  StartWith(FastConfig());
  json answer = client().FetchConfig();
  auto plain = platform::crypto::DesDecryptFromBase64(client().key(), answer["clientParam"].get<std::string>());
  ASSERT_TRUE(plain.has_value());
  const json param = json::parse(*plain);
  // FastConfig sets no publicUrl, so the links are expected to carry the loopback address and the
  // port this server listens on.
  const std::string base = "http://127.0.0.1:" + std::to_string(m_server.port());
  EXPECT_EQ(param["user_service_url"], base + "/pages/agreement.html");
  EXPECT_EQ(param["private_url"], base + "/pages/privacy.html");

  // The pages are plain GET requests with no token, so an ordinary HTTP client is enough.
  httplib::Client http("127.0.0.1", m_server.port());
  for (const auto& [path, title] : {std::pair{"/pages/agreement.html", "用户协议"}, std::pair{"/pages/privacy.html", "隐私政策"}}) {
    auto res = http.Get(path);
    // An httplib result is empty when no answer arrived at all, so it is tested before the status
    // or headers are read through it.
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_NE(res->body.find("<html lang=\"zh-CN\">"), std::string::npos) << path;
    EXPECT_NE(res->body.find(title), std::string::npos) << path;
    EXPECT_EQ(res->body.find("<script"), std::string::npos) << path;
  }
  auto missing = http.Get("/pages/other.html");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(ApiFlowTest, APublicAddressInTheSettingsIsWhereTheAgreementLinksPoint) {
  json config = FastConfig();
  // The slash at the end must not be doubled when {server} is replaced: "{server}/p.html" gives
  // the host followed by a single "/p.html". A value without {server} is passed on as written.
  config["publicUrl"] = "https://game.tesmaru.example/";
  config["clientParam"] = {{"private_url", "{server}/p.html"}, {"user_service_url", "https://elsewhere.example/a"}};
  StartWith(config);
  json answer = client().FetchConfig();
  const json param = json::parse(*platform::crypto::DesDecryptFromBase64(client().key(), answer["clientParam"].get<std::string>()));
  EXPECT_EQ(param["private_url"], "https://game.tesmaru.example/p.html");
  EXPECT_EQ(param["user_service_url"], "https://elsewhere.example/a");
}

TEST_F(ApiFlowTest, TapLoginCreatesOnceAndUuidLoginFindsTheSameAccount) {
  StartWith(FastConfig());
  json first = client().TapLogin("tap-1");
  ASSERT_EQ(first["code"], 0) << first.dump();
  EXPECT_EQ(first["money"], 1000);
  EXPECT_EQ(first["nickname"], "玩家一");
  EXPECT_EQ(first["headimgurl"], "https://tesmaru.example/a.png");
  for (const char* text : {"token", "uuid", "shareUrl"}) EXPECT_TRUE(first[text].is_string()) << text;
  for (const char* number : {"userId", "luckTime", "todayCollect", "usableNum", "collectStatus"})
    EXPECT_TRUE(first[number].is_number_integer()) << number;
  EXPECT_EQ(first["luckTime"], 5);

  // One video takes the balance from 1000 to 1100, so the next login shows whether it returns the
  // stored account or hands out the starting coins again.
  WatchVideo(first["token"]);
  json second = client().TapLogin("tap-1");
  EXPECT_EQ(second["uuid"], first["uuid"]);
  EXPECT_EQ(second["userId"], first["userId"]);
  EXPECT_EQ(second["money"], 1100);
  EXPECT_NE(second["token"], first["token"]);

  json byUuid = client().Call("login/loginByUuid", {{"uuid", first["uuid"]}});
  ASSERT_EQ(byUuid["code"], 0);
  EXPECT_EQ(byUuid["userId"], first["userId"]);
  EXPECT_EQ(byUuid["money"], 1100);
  EXPECT_EQ(client().Call("ad/startVideo", {{"token", byUuid["token"]}})["code"], 0);

  json other = client().TapLogin("tap-2");
  EXPECT_NE(other["uuid"], first["uuid"]);
  EXPECT_NE(other["userId"], first["userId"]);

  json unknown = client().Call("login/loginByUuid", {{"uuid", "no-such-uuid"}});
  EXPECT_EQ(unknown["code"], 2);
  EXPECT_FALSE(unknown["errorMsg"].get<std::string>().empty());

  std::string out;
  // Disabling closes each way in: the uuid login answers 2, just as for an unknown uuid, the
  // TapTap login answers 3, and a token issued earlier stops working.
  ASSERT_EQ(m_server.Admin({"disable", first["uuid"]}, out), 0);
  EXPECT_EQ(client().Call("login/loginByUuid", {{"uuid", first["uuid"]}})["code"], 2);
  EXPECT_EQ(client().TapLogin("tap-1")["code"], 3);
  EXPECT_EQ(client().Call("ad/startVideo", {{"token", second["token"]}})["code"], 2);
}

TEST_F(ApiFlowTest, RewardedVideoPaysOnceIntoBalanceAndSavingPot) {
  StartWith(FastConfig());
  std::string token = client().TapLogin("tap-video")["token"];
  json start = client().Call("ad/startVideo", {{"token", token}});
  ASSERT_EQ(start["code"], 0);
  ASSERT_TRUE(start["videoKey"].is_string());
  // Either configured ad unit may be handed out, so the test asks for membership and not for a
  // fixed name.
  std::set<std::string> units{"rv_a", "rv_b"};
  EXPECT_TRUE(units.count(start["videoKey2"].get<std::string>())) << start.dump();

  json claim = {{"token", token}, {"videoKey", start["videoKey"]}, {"videoKey2", start["videoKey2"]},
                {"clientAdId", "ad-msg"}, {"clientTime", ""}};
  json done = client().Call("ad/videoComplete", claim);
  ASSERT_EQ(done["code"], 0) << done.dump();
  // The pot's share comes on top of the reward: the balance gains the full 100 (1000 to 1100), and
  // 20 percent of 100, which is 20, goes into the pot.
  EXPECT_EQ(done["money"], 1100);
  EXPECT_EQ(done["addMoney"], 100);
  EXPECT_EQ(done["addSavingPotMoney"], 20);
  EXPECT_EQ(done["usableNum"], 20);

  // Sending the identical claim again gets a code of its own, 2002, which differs from the 2001
  // for a key that does not fit the player.
  EXPECT_EQ(client().Call("ad/videoComplete", claim)["code"], 2002);  // replayed

  // The pot fills up to its daily cap of 50: 20, 20, then 10, then nothing.
  EXPECT_EQ(WatchVideo(token)["addSavingPotMoney"], 20);
  json third = WatchVideo(token);
  EXPECT_EQ(third["addSavingPotMoney"], 10);
  EXPECT_EQ(WatchVideo(token)["addSavingPotMoney"], 0);

  json pot = client().Call("savingPot/receiveSavingPot", {{"token", token}});
  ASSERT_EQ(pot["code"], 0) << pot.dump();
  EXPECT_EQ(pot["addNum"], 50);
  // Four videos were paid, 1000 + 4 * 100 = 1400, so a full pot does not stop the video's own
  // coins. Collecting then moves the 50 over and leaves the pot at 0.
  EXPECT_EQ(pot["money"], 1400 + 50);
  EXPECT_EQ(pot["usableNum"], 0);
  EXPECT_EQ(pot["collectStatus"], 1);
  EXPECT_EQ(client().Call("savingPot/receiveSavingPot", {{"token", token}})["code"], 2020);
}

TEST_F(ApiFlowTest, VideoKeysBelongToOnePlayerOneUnitAndTheMinimumWatchTime) {
  json config = FastConfig();
  // Long enough for the first claims to arrive too early, and short enough for the 700 ms sleep to
  // get past it.
  config["video"]["minWatchSeconds"] = 0.6;
  StartWith(config);
  std::string alice = client().TapLogin("tap-alice")["token"];
  std::string bob = client().TapLogin("tap-bob")["token"];
  json start = client().Call("ad/startVideo", {{"token", alice}});
  auto claim = [&](const std::string& token, const json& key, const json& unit) {
    return client().Call("ad/videoComplete", {{"token", token}, {"videoKey", key}, {"videoKey2", unit},
                                              {"clientAdId", ""}, {"clientTime", ""}})["code"];
  };
  EXPECT_EQ(claim(alice, start["videoKey"], start["videoKey2"]), 2003);  // before the minimum watch time
  // Bob gets 2001 and not 2003 although the watch time is still running, so a wrong owner counts
  // before the timing.
  EXPECT_EQ(claim(bob, start["videoKey"], start["videoKey2"]), 2001);    // someone else's key
  EXPECT_EQ(claim(alice, start["videoKey"], "rv_other"), 2001);          // not the unit it was issued for
  EXPECT_EQ(claim(alice, "made-up-key", start["videoKey2"]), 2001);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(claim(alice, start["videoKey"], start["videoKey2"]), 0);  // the early try did not spend it
  // The key is spent by now, yet Bob still gets 2001 and not 2002. The answer tells him nothing
  // about the state of another player's key.
  EXPECT_EQ(claim(bob, start["videoKey"], start["videoKey2"]), 2001);
}

TEST_F(ApiFlowTest, VideoKeysLapseAndPaidVideosStopAtTheDailyLimit) {
  json config = FastConfig();
  config["video"]["perDay"] = 1;
  // WatchVideo has to finish within these 0.4 s, while the 500 ms sleep further down has to
  // outlast them.
  config["video"]["keyLifetimeSeconds"] = 0.4;
  StartWith(config);
  std::string alice = client().TapLogin("tap-limit-a")["token"];
  EXPECT_EQ(WatchVideo(alice)["code"], 0);
  // The limit is applied when a video is started, so no key is handed out that could not be paid.
  EXPECT_EQ(client().Call("ad/startVideo", {{"token", alice}})["code"], 2005);

  // Alice has used her one video, so the lapsed key needs a second account; the daily count is
  // kept per player.
  std::string bob = client().TapLogin("tap-limit-b")["token"];
  json start = client().Call("ad/startVideo", {{"token", bob}});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(client().Call("ad/videoComplete", {{"token", bob}, {"videoKey", start["videoKey"]},
                                               {"videoKey2", start["videoKey2"]}, {"clientAdId", ""},
                                               {"clientTime", ""}})["code"],
            2004);
}

TEST_F(ApiFlowTest, WheelSpendsDrawsAndPaysAPrizeFromTheTable) {
  json config = FastConfig();
  // With weights 0, 1 and 0 only the middle prize can come up. Its range of 800 to 900 does not
  // touch the other two amounts, so the bounds below identify it.
  config["wheel"] = {{"drawsPerDay", 2},
                     {"prizes", {{"small", {{"min", 300}, {"max", 300}, {"weight", 0}}},
                                 {"middle", {{"min", 800}, {"max", 900}, {"weight", 1}}},
                                 {"large", {{"min", 2000}, {"max", 2000}, {"weight", 0}}}}}};
  StartWith(config);
  json login = client().TapLogin("tap-wheel");
  std::string token = login["token"];
  EXPECT_EQ(login["luckTime"], 2);
  // A draw costs one of the two turns at once, but the prize is paid only when its key pair is
  // claimed through ad/videoComplete, as for a normal video.
  json draw = client().Call("ad/luckyDraw", {{"token", token}});
  ASSERT_EQ(draw["code"], 0) << draw.dump();
  EXPECT_EQ(draw["luckTime"], 1);
  EXPECT_TRUE(draw["videoKey"].is_string());
  EXPECT_TRUE(draw["videoKey2"].is_string());
  json won = client().Call("ad/videoComplete", {{"token", token}, {"videoKey", draw["videoKey"]},
                                                {"videoKey2", draw["videoKey2"]}, {"clientAdId", ""},
                                                {"clientTime", ""}});
  ASSERT_EQ(won["code"], 0);
  int prize = won["addMoney"];
  EXPECT_GE(prize, 800);
  EXPECT_LE(prize, 900);
  // The balance grows by the prize alone; the 100 coins of an ordinary video are not added.
  EXPECT_EQ(won["money"], 1000 + prize);

  // This draw is never claimed and still uses up the last turn. Logging in again does not bring
  // turns back either.
  EXPECT_EQ(client().Call("ad/luckyDraw", {{"token", token}})["luckTime"], 0);
  EXPECT_EQ(client().Call("ad/luckyDraw", {{"token", token}})["code"], 2010);
  EXPECT_EQ(client().TapLogin("tap-wheel")["luckTime"], 0);
}

TEST_F(ApiFlowTest, WithdrawalsKeepLimitsCountsAndRecords) {
  json config = FastConfig();
  config["account"]["firstCoins"] = 10000;
  // Option 7 leaves isCheck out and its applications wait for review, while option 8 turns the
  // review off. For option 7 the daily count of 2 is reached before the total of 3.
  config["cash"] = {{"reviewSeconds", 3600},
                    {"options", {{{"id", 7}, {"cashName", "0.3元"}, {"needMoney", 3000}, {"dailyCount", 2}, {"allCount", 3}},
                                 {{"id", 8}, {"cashName", "1元"}, {"needMoney", 9000}, {"dailyCount", 2}, {"allCount", 1},
                                  {"isCheck", false}}}}};
  StartWith(config);
  std::string token = client().TapLogin("tap-cash")["token"];
  json info = client().Call("cash/getUserCashInfo", {{"token", token}});
  ASSERT_EQ(info["code"], 0);
  EXPECT_EQ(info["money"], 10000);
  // The counters are keyed by the option id as text, and an option never used is listed with 0.
  EXPECT_EQ(info["receiveMoneyDaily"], json({{"7", 0}, {"8", 0}}));
  EXPECT_EQ(info["receiveMoneyAll"], json({{"7", 0}, {"8", 0}}));

  auto apply = [&](int id) { return client().Call("cash/applyCash", {{"token", token}, {"cashConfigId", id}}); };
  json first = apply(7);
  ASSERT_EQ(first["code"], 0) << first.dump();
  // Coins leave the balance when the application is made, not when it is paid: 10000 - 3000 =
  // 7000.
  EXPECT_EQ(first["money"], 7000);
  EXPECT_EQ(first["receiveMoneyDaily"]["7"], 1);
  EXPECT_EQ(first["receiveMoneyAll"]["7"], 1);
  EXPECT_EQ(apply(8)["code"], 3004);  // 7000 < 9000
  EXPECT_EQ(apply(7)["code"], 0);
  // 4000 coins are left and would cover another 3000, so this refusal can only come from the daily
  // count.
  EXPECT_EQ(apply(7)["code"], 3002);  // two a day
  EXPECT_EQ(apply(99)["code"], 3001);
  // 10000 - 2 * 3000 = 4000: the three refused applications cost nothing.
  EXPECT_EQ(client().Call("cash/getUserCashInfo", {{"token", token}})["money"], 4000);

  json records = client().Call("cash/getUserApplyCashList", {{"token", token}});
  ASSERT_EQ(records["code"], 0);
  ASSERT_EQ(records["list"].size(), 2u);
  for (const auto& r : records["list"]) {
    EXPECT_EQ(r["amount"], "0.3元");
    EXPECT_EQ(r["cashStatus"], 1);
    // The countdown is in seconds and has started from 3600, so the lower bound leaves the test
    // about 100 seconds of slack.
    EXPECT_GT(r["checkCutDown"].get<long long>(), 3500);
    EXPECT_LE(r["checkCutDown"].get<long long>(), 3600);
    EXPECT_EQ(r["createTime"].get<std::string>().size(), 19u);  // "YYYY-MM-DD HH:MM:SS"
  }

  // An option without review is paid at once; its total allowance of one is then used up.
  std::string out;
  // This login issues a new token, but apply goes on with the first one, which therefore has to
  // stay valid.
  std::string uuid = client().TapLogin("tap-cash")["uuid"];
  // 4000 + 20000 = 24000, and 15000 remain after one payout of 9000. Coins and the daily count of
  // 2 would allow another, so 3003 comes from the total of one.
  ASSERT_EQ(m_server.Admin({"grant", uuid, "20000"}, out), 0);
  EXPECT_EQ(apply(8)["code"], 0);
  EXPECT_EQ(apply(8)["code"], 3003);
  // The newest record comes first in the list, so index 0 is the payout just made.
  json paid = client().Call("cash/getUserApplyCashList", {{"token", token}})["list"][0];
  EXPECT_EQ(paid["amount"], "1元");
  EXPECT_EQ(paid["cashStatus"], 2);
  EXPECT_EQ(paid["checkCutDown"], 0);

  // The same request resent byte for byte (its answer was lost) is answered as the first
  // and applied once.
  std::string other = client().TapLogin("tap-cash-named")["token"];
  json named = {{"token", other}, {"cashConfigId", 7}, {"requestId", "0f1e2d3c"}};
  json once = client().Call("cash/applyCash", named);
  EXPECT_EQ(once["code"], 0);
  EXPECT_EQ(once["money"], 7000);
  // The whole answer is compared, counters included. The two calls after it confirm that neither
  // the balance nor the count moved a second time.
  EXPECT_EQ(client().Call("cash/applyCash", named), once);
  EXPECT_EQ(client().Call("cash/getUserCashInfo", {{"token", other}})["money"], 7000);
  EXPECT_EQ(client().Call("cash/getUserCashInfo", {{"token", other}})["receiveMoneyAll"]["7"], 1);
}

TEST_F(ApiFlowTest, ApplicationIsPaidWhenTheReviewPeriodEnds) {
  json config = FastConfig();
  config["cash"] = {{"reviewSeconds", 1.0}};
  StartWith(config);
  json login = client().TapLogin("tap-review");
  std::string out;
  // The 1000 starting coins do not cover option 1, which costs 3000. With 6000 there is enough for
  // two, so the refusal at the end cannot be for lack of coins.
  ASSERT_EQ(m_server.Admin({"grant", login["uuid"], "5000"}, out), 0);
  ASSERT_EQ(client().Call("cash/applyCash", {{"token", login["token"]}, {"cashConfigId", 1}})["code"], 0);
  EXPECT_EQ(client().Call("cash/getUserApplyCashList", {{"token", login["token"]}})["list"][0]["cashStatus"], 1);
  // 1.2 s outlasts the one-second review. No operator command is given in between, so passing time
  // alone turns status 1 into 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(client().Call("cash/getUserApplyCashList", {{"token", login["token"]}})["list"][0]["cashStatus"], 2);
  // The default first option allows one a day.
  EXPECT_EQ(client().Call("cash/applyCash", {{"token", login["token"]}, {"cashConfigId", 1}})["code"], 3002);
}

}  // namespace
}  // namespace server::test
