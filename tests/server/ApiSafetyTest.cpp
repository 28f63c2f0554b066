// What the server does with bad, hostile or concurrent requests, and what it keeps over a
// restart: token checks, malformed payloads, field validation, atomic withdrawals.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/crypto/Crypto.h"
#include "tests/server/GameClient.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;

// Every test starts its own server through StartWith with the config it needs, then talks to it
// through one client. gtest builds a new fixture for each test, so no client or server object
// carries over between them.
class ApiSafetyTest : public ::testing::Test {
 protected:
  // The order is fixed: the port is read only once the server has started, and FetchConfig has to
  // run before any sealed request because it gives the client the message key.
  void StartWith(const json& config) {
    m_server.Start(config);
    m_client = std::make_unique<GameClient>(m_server.port());
    m_client->FetchConfig();
  }
  // m_client is null until StartWith has run, so a test calls that first.
  GameClient& client() { return *m_client; }

  // Declared before m_client so that it is destroyed after it: the client goes away while the
  // server object still exists.
  ServerProcess m_server;
  std::unique_ptr<GameClient> m_client;
};

// Endpoints that need a signed-in player. The token test expects each of them to answer a bad
// token with the same code, so a new endpoint that takes a token belongs here too.
const char* const kTokenEndpoints[] = {"ad/startVideo",        "ad/luckyDraw",   "ad/videoComplete",
                                       "cash/getUserCashInfo", "cash/applyCash", "cash/getUserApplyCashList",
                                       "savingPot/receiveSavingPot"};

// Builds a request in which only the token can be wrong. A null token leaves the field out, while
// "" sends it empty. The other required fields get well-typed values, because a missing or
// mistyped one would answer 1010 and hide the token check: WithToken("cash/applyCash", json())
// gives {"cashConfigId":1}.
json WithToken(const std::string& endpoint, const json& token) {
  json request = json::object();
  if (!token.is_null()) request["token"] = token;
  if (endpoint == "ad/videoComplete") {
    request["videoKey"] = "k";
    request["videoKey2"] = "u";
  }
  if (endpoint == "cash/applyCash") request["cashConfigId"] = 1;
  return request;
}

TEST_F(ApiSafetyTest, MissingUnknownAndExpiredTokensAnswerMinusSix) {
  // One second is long enough for the call right after sign-in to succeed and short enough for the
  // test to wait out.
  StartWith({{"tokenLifetimeSeconds", 1.0}});
  std::string token = client().TapLogin("tap-token")["token"];
  ASSERT_EQ(client().Call("cash/getUserCashInfo", {{"token", token}})["code"], 0);
  for (const char* endpoint : kTokenEndpoints) {
    // In turn: no token field, an empty token, and a well-formed token that was never issued. With
    // seven endpoints that makes 21 calls, none of which depends on how old the real token is.
    for (const json& bad : {json(), json(""), json("0123456789abcdef0123456789abcdef")}) {
      json answer = client().Call(endpoint, WithToken(endpoint, bad));
      EXPECT_EQ(answer["code"], -6) << endpoint << " token " << bad.dump();
      EXPECT_FALSE(answer["errorMsg"].get<std::string>().empty());
    }
  }
  // Waits 200 ms beyond the one-second lifetime, counted from after the token's last use, so the
  // same token that worked above must now be refused everywhere.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  for (const char* endpoint : kTokenEndpoints)
    EXPECT_EQ(client().Call(endpoint, WithToken(endpoint, token))["code"], -6) << endpoint << " expired";
  // Signing in again gives a fresh token.
  std::string fresh = client().TapLogin("tap-token")["token"];
  EXPECT_EQ(client().Call("cash/getUserCashInfo", {{"token", fresh}})["code"], 0);
}

TEST_F(ApiSafetyTest, MalformedPayloadsGetAClearErrorAndTheServerCarriesOn) {
  // The small body limit is for the 413 checks further down; the sealed payloads in this test stay
  // well below it.
  StartWith({{"server", {{"maxBodyBytes", 1024}}}});
  // Takes the key as an argument so that a case can seal valid JSON under a key the server does
  // not use. A failed encryption throws from value() and fails the test.
  auto sealed = [&](const std::string& text, const std::string& key) {
    return platform::crypto::DesEncryptToBase64(key, text).value();
  };
  struct Case {
    const char* what;
    std::string param;
    int code;
  };
  // The cases follow the order in which a payload is unpacked, each passing the stages before the
  // one it fails: Base64 (1001), deciphering (1002), JSON parsing (1003), and the check for an
  // object (1004). "abc" encodes to valid Base64 but holds 3 bytes, which is no multiple of the
  // 8-byte DES block.
  const Case cases[] = {
      {"not Base64", "%%% not base64 %%%", 1001},
      {"wrong key", sealed(R"({"token":"x"})", "wrongkey"), 1002},
      {"Base64 of a non-block length", platform::crypto::Base64Encode("abc"), 1002},
      {"not JSON", sealed("token=x", client().key()), 1003},
      {"truncated JSON", sealed(R"({"token":)", client().key()), 1003},
      {"not an object", sealed(R"(["token","x"])", client().key()), 1004},
      {"a bare number", sealed("42", client().key()), 1004},
  };
  for (const auto& c : cases) {
    // PostParam sends the text as it is, without sealing it. The refusal still travels as HTTP
    // 200, with the error code inside a sealed body that Open has to decipher.
    auto raw = client().PostParam("ad/startVideo", c.param);
    ASSERT_EQ(raw.status, 200) << c.what;
    json answer = client().Open(raw.body);
    EXPECT_EQ(answer["code"], c.code) << c.what;
    EXPECT_FALSE(answer["errorMsg"].get<std::string>().empty()) << c.what;
  }
  // Only standard, padded Base64 is Base64: the same valid request unpadded or in the
  // URL-safe alphabet is refused.
  std::string padded = sealed(R"({"token":"x"})", client().key());
  // Guards the next check, which cuts off two characters. The JSON is 13 bytes and is padded to
  // 16; 16 bytes leave one over after five groups of three, so the Base64 ends in "==".
  ASSERT_EQ(padded.substr(padded.size() - 2), "==");
  EXPECT_EQ(client().Open(client().PostParam("ad/startVideo", padded.substr(0, padded.size() - 2)).body)["code"], 1001);
  std::string urlSafe;
  // Not every ciphertext contains a character that differs between the two alphabets, and the key
  // is known only at run time, so tokens x0, x1 and so on are tried until one does.
  for (int i = 0; urlSafe.empty() && i < 1000; ++i) {
    std::string b64 = sealed(json{{"token", "x" + std::to_string(i)}}.dump(), client().key());
    if (b64.find_first_of("+/") == std::string::npos) continue;
    // Swaps only the two differing characters and leaves any padding alone, so the alphabet is the
    // sole reason for a refusal.
    for (char& ch : b64) ch = ch == '+' ? '-' : ch == '/' ? '_' : ch;
    urlSafe = b64;
  }
  ASSERT_FALSE(urlSafe.empty());
  EXPECT_EQ(client().Open(client().PostParam("ad/startVideo", urlSafe).body)["code"], 1001);
  // "param" in the query string is not read: only the form body counts.
  EXPECT_EQ(client().Open(client().PostRaw("ad/startVideo?param=" + padded, "").body)["code"], 1000);
  // No "param" field at all, and a plain configuration request that is not JSON.
  EXPECT_EQ(client().Open(client().PostRaw("cash/getUserCashInfo", "other=1").body)["code"], 1000);
  // The answer is parsed directly, without Open: this request is how a client gets its message
  // key, so neither side of it is sealed.
  EXPECT_EQ(json::parse(client().PostParam("login/getSystemConfigList", "gameKey").body)["code"], 1003);

  // A body over the limit is refused before it is read; an unknown path is not found.
  EXPECT_EQ(client().PostRaw("ad/startVideo", "param=" + std::string(2000, 'A')).status, 413);
  // A body 64 times the limit must get the same answer as the one above, which is about twice the
  // limit.
  EXPECT_EQ(client().PostRaw("ad/startVideo", "param=" + std::string(64 * 1024, 'A')).status, 413);
  EXPECT_EQ(client().PostParam("ad/unknownThing", "x").status, 404);
  // A path crafted to start a forged log line is logged on one line.
  EXPECT_EQ(client().PostParam("ad/x%0A[error]%20forged", "x").status, 404);

  // A separate plain client shows that the process still serves requests after everything above;
  // the sign-in that follows shows that the game endpoints do too.
  httplib::Client http("127.0.0.1", m_server.port());
  auto health = http.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(client().TapLogin("tap-after")["code"], 0);
  std::string log = m_server.Log();
  EXPECT_NE(log.find("note=\"param does not decipher under the message key\""), std::string::npos) << log;
  EXPECT_NE(log.find("note=\"param is not a JSON object\""), std::string::npos);
  // Had %0A and %20 been decoded before logging, the forged entry would start a line of its own.
  // The next check finds the escaped path, which proves that the request was logged at all.
  EXPECT_EQ(log.find("\n[error] forged"), std::string::npos);
  EXPECT_NE(log.find("/qelvorn_2/ad/x%0A[error]%20forged status=404"), std::string::npos) << log;
}

TEST_F(ApiSafetyTest, FieldsOfTheWrongTypeLengthOrRangeAreRefused) {
  StartWith(json::object());
  std::string token = client().TapLogin("tap-fields")["token"];
  struct Case {
    const char* endpoint;
    json request;
  };
  // Every row must answer 1010. The startVideo rows show that a token of the wrong type or length
  // is a field error and not the -6 of an unknown token. Rows that carry the real token fail on
  // another field: "1" is not converted to a number, 1.5 is not a whole number, and 99999999999
  // does not fit in 32 bits.
  const Case cases[] = {
      {"login/tapLogin", {{"objectId", 12345}}},
      {"login/tapLogin", {{"objectId", ""}}},
      {"login/tapLogin", {{"nickname", "x"}}},
      {"login/tapLogin", {{"objectId", "tap-x"}, {"nickname", std::string(300, 'n')}}},
      {"login/tapLogin", {{"objectId", "tap-x"}, {"imei", json::array()}}},
      {"login/loginByUuid", {{"uuid", 7}}},
      {"login/loginByUuid", json::object()},
      {"ad/startVideo", {{"token", 99}}},
      {"ad/startVideo", {{"token", std::string(200, 'a')}}},
      {"ad/videoComplete", {{"token", token}, {"videoKey", 1}, {"videoKey2", "u"}}},
      {"cash/applyCash", {{"token", token}, {"cashConfigId", "1"}}},
      {"cash/applyCash", {{"token", token}, {"cashConfigId", 1.5}}},
      {"cash/applyCash", {{"token", token}, {"cashConfigId", 99999999999LL}}},
      {"cash/applyCash", {{"token", token}}},
  };
  for (const auto& c : cases) {
    json answer = client().Call(c.endpoint, c.request);
    EXPECT_EQ(answer["code"], 1010) << c.endpoint << " " << c.request.dump();
  }
  // Nothing of the refused sign-ins was stored.
  std::string out;
  // The one player is "tap-fields" from the start of the test. Had a refused row stored its
  // account, "tap-x" for instance, there would be more.
  ASSERT_EQ(m_server.Admin({"--json", "players"}, out), 0);
  EXPECT_EQ(json::parse(out).size(), 1u);
}

TEST_F(ApiSafetyTest, ConcurrentApplicationsNeverOverdraw) {
  // The balance covers exactly one withdrawal. Both count limits are 100, far above the 16
  // attempts, so only the balance can refuse one.
  StartWith({{"account", {{"firstCoins", 3000}}},
             {"cash", {{"options", {{{"id", 1}, {"cashName", "0.3元"}, {"needMoney", 3000}, {"dailyCount", 100},
                                     {"allCount", 100}}}}}}});
  json login = client().TapLogin("tap-race");
  std::string token = login["token"];
  // Anything but success or 3004 lands in other, including an answer without a code, so an
  // unexpected error cannot pass as a proper refusal.
  std::atomic<int> accepted{0}, tooPoor{0}, other{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&] {
      json answer = client().Call("cash/applyCash", {{"token", token}, {"cashConfigId", 1}});
      int code = answer.value("code", -1);
      (code == 0 ? accepted : code == 3004 ? tooPoor : other)++;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(accepted.load(), 1);
  EXPECT_EQ(tooPoor.load(), 15);
  EXPECT_EQ(other.load(), 0);
  // 3000 - 3000 leaves 0, and the total for option 1, keyed by its id as a string, counts the
  // single accepted application.
  json info = client().Call("cash/getUserCashInfo", {{"token", token}});
  EXPECT_EQ(info["money"], 0);
  EXPECT_EQ(info["receiveMoneyAll"]["1"], 1);
}

TEST_F(ApiSafetyTest, ConcurrentClaimsOfOneKeyPayOnce) {
  // No minimum watch time lets the claim follow the start at once, and equal bounds fix the reward
  // at 100 so that the final balance can be checked exactly.
  StartWith({{"video", {{"minWatchSeconds", 0}, {"coinsMin", 100}, {"coinsMax", 100}}}});
  json login = client().TapLogin("tap-claims");
  json start = client().Call("ad/startVideo", {{"token", login["token"]}});
  // replayed counts every answer whose code is not 0, whatever the reason.
  std::atomic<int> paid{0}, replayed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      json answer = client().Call("ad/videoComplete", {{"token", login["token"]}, {"videoKey", start["videoKey"]},
                                                       {"videoKey2", start["videoKey2"]}, {"clientAdId", ""},
                                                       {"clientTime", ""}});
      (answer.value("code", -1) == 0 ? paid : replayed)++;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(paid.load(), 1);
  EXPECT_EQ(replayed.load(), 7);
  // Checks the stored balance as well as the answers: a key paid twice would show here as +200.
  EXPECT_EQ(client().Call("cash/getUserCashInfo", {{"token", login["token"]}})["money"],
            login["money"].get<int>() + 100);
}

TEST_F(ApiSafetyTest, RestartAndCrashKeepEveryCommittedCoin) {
  json config = {{"video", {{"minWatchSeconds", 0}, {"coinsMin", 100}, {"coinsMax", 100}}}};
  StartWith(config);
  json login = client().TapLogin("tap-restart");
  std::string token = login["token"];
  int money = login["money"];
  // money ends up as the balance in the last answer, which is what the server must still report
  // after the restart.
  for (int i = 0; i < 5; ++i) {
    json start = client().Call("ad/startVideo", {{"token", token}});
    json done = client().Call("ad/videoComplete", {{"token", token}, {"videoKey", start["videoKey"]},
                                                   {"videoKey2", start["videoKey2"]}, {"clientAdId", ""},
                                                   {"clientTime", ""}});
    ASSERT_EQ(done["code"], 0);
    money = done["money"];
  }
  // A refused application takes no coins, so money stays the right figure to compare with later.
  ASSERT_EQ(client().Call("cash/applyCash", {{"token", token}, {"cashConfigId", 1}})["code"], 3004);
  // The log is read after Stop has returned, since the line about the closed store is written
  // during shutdown.
  EXPECT_EQ(m_server.Stop(), 0);
  std::string log = m_server.Log();
  EXPECT_NE(log.find("tesmaru-server stopped; store closed"), std::string::npos) << log;
  // No token, key or payload reaches the log.
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_EQ(log.find(client().key()), std::string::npos);
  EXPECT_NE(log.find("request POST /qelvorn_2/ad/videoComplete status=200 code=0 ms="), std::string::npos);

  // Starts again with the same config on the data of the first run. m_client was made for the
  // first run's port, so a new client reads the port again and fetches the key anew.
  m_server.Start(config);
  GameClient again(m_server.port());
  again.FetchConfig();
  json back = again.Call("login/loginByUuid", {{"uuid", login["uuid"]}});
  ASSERT_EQ(back["code"], 0);
  EXPECT_EQ(back["money"], money);
  EXPECT_EQ(again.Call("cash/getUserCashInfo", {{"token", token}})["money"], money);  // the token survives too

  // A crash right after an answer loses nothing that was answered.
  json start = again.Call("ad/startVideo", {{"token", token}});
  json done = again.Call("ad/videoComplete", {{"token", token}, {"videoKey", start["videoKey"]},
                                              {"videoKey2", start["videoKey2"]}, {"clientAdId", ""},
                                              {"clientTime", ""}});
  ASSERT_EQ(done["code"], 0);
  // Ends the server without the orderly Stop used above, right after the claim was answered.
  m_server.Kill();
  m_server.Start(config);
  GameClient third(m_server.port());
  third.FetchConfig();
  EXPECT_EQ(third.Call("login/loginByUuid", {{"uuid", login["uuid"]}})["money"], done["money"]);
  // The record that the key was claimed must survive along with the coins. If only the balance
  // were kept, this resend would be paid a second time instead of answering 2002.
  EXPECT_EQ(third.Call("ad/videoComplete", {{"token", token}, {"videoKey", start["videoKey"]},
                                            {"videoKey2", start["videoKey2"]}, {"clientAdId", ""},
                                            {"clientTime", ""}})["code"],
            2002);
}

}  // namespace
}  // namespace server::test
