// Reading the operator's config: members override defaults, mistakes are named.
#include <gtest/gtest.h>

#include "server/core/ServerConfig.h"

namespace server {
namespace {

using nlohmann::json;

// The sample sets single members inside nested objects, to show that naming one member does not
// reset the others beside it.
TEST(ServerConfigTest, MembersOverrideDefaultsAndKeepTheRest) {
  std::string error;
  auto c = ServerConfig::FromJson(
      json::parse(R"({"video":{"minWatchSeconds":0,"adUnits":["u1"]},"clientParam":{"clientVersion":0},
                      "cash":{"options":[{"id":3,"cashName":"2元","needMoney":20000,"dailyCount":1,"allCount":2}]},
                      "wheel":{"prizes":{"large":{"min":2000,"max":2500,"weight":1}}}})"),
      error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->minWatchSeconds, 0);
  // A list replaces the default list and is not appended to it, so "u1" is the sole entry.
  EXPECT_EQ(c->rewardedAdUnits, std::vector<std::string>{"u1"});
  EXPECT_EQ(c->clientParam["clientVersion"], 0);
  // clientParam is merged member by member too: the sample sets clientVersion, and m_fullVideoId
  // keeps its default.
  EXPECT_EQ(c->clientParam["m_fullVideoId"], ServerConfig::Defaults().clientParam["m_fullVideoId"]);
  ASSERT_EQ(c->cashOptions.size(), 1u);
  // The option gives no amount of its own, so the amount is taken from cashName.
  EXPECT_EQ(c->cashOptions[0].amount, "2元");
  // isCheck is left out of the sample and comes out as true.
  EXPECT_TRUE(c->cashOptions[0].isCheck);
  EXPECT_EQ(c->largePrize.maxCoins, 2500);
  // The sample names the large tier alone, so the small one stays at its default.
  EXPECT_EQ(c->smallPrize.maxCoins, ServerConfig::Defaults().smallPrize.maxCoins);
  EXPECT_EQ(c->firstCoins, ServerConfig::Defaults().firstCoins);
}

TEST(ServerConfigTest, MistakesAreRefusedNamingTheMember) {
  struct Case {
    const char* config;
    const char* member;
  };
  // Covers misspelled members, wrong types, values out of range, a minimum above its maximum, an
  // empty list, and a missing or repeated id. The wheel tiers have bounds of their own: a large
  // minimum of 1999 is refused, while the 2000 in the test above is accepted. List entries are
  // named by zero-based index, so the second of two options with id 1 is cash.options[1].id.
  const Case cases[] = {
      {R"({"vidoe":{}})", "vidoe"},
      {R"({"video":{"minWatchSecond":1}})", "video.minWatchSecond"},
      {R"({"video":{"coinsMin":"100"}})", "video.coinsMin"},
      {R"({"video":{"coinsMin":200,"coinsMax":100}})", "video.coinsMin"},
      {R"({"video":{"adUnits":[]}})", "video.adUnits"},
      {R"({"savingPot":{"sharePercent":101}})", "savingPot.sharePercent"},
      {R"({"wheel":{"prizes":{"small":{"min":100,"max":600}}}})", "wheel.prizes.small.max"},
      {R"({"wheel":{"prizes":{"middle":{"min":500}}}})", "wheel.prizes.middle.min"},
      {R"({"wheel":{"prizes":{"large":{"min":1999}}}})", "wheel.prizes.large.min"},
      {R"({"cash":{"options":[{"id":1,"cashName":"a","needMoney":1},{"id":1,"cashName":"b","needMoney":2}]}})",
       "cash.options[1].id"},
      {R"({"cash":{"options":[{"cashName":"a","needMoney":1}]}})", "cash.options[0].id"},
      {R"({"clientParam":{"clientVersion":2}})", "clientParam.clientVersion"},
      {R"({"clientParam":{"m_appId":5000001}})", "clientParam.m_appId"},
      {R"({"tokenLifetimeSeconds":0})", "tokenLifetimeSeconds"},
      {R"({"publicUrl":"ftp://game.example"})", "publicUrl"},
      {R"({"server":{"maxBodyBytes":10}})", "server.maxBodyBytes"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The texts are all well-formed JSON, so json::parse succeeds and the refusal comes from the
    // configuration's own rules.
    EXPECT_FALSE(ServerConfig::FromJson(json::parse(c.config), error)) << c.config;
    // The member is looked for with its quotes, so a message naming a longer or shorter path does
    // not pass for the right one.
    EXPECT_NE(error.find(std::string("\"") + c.member + "\""), std::string::npos) << c.config << " -> " << error;
  }
}

}  // namespace
}  // namespace server

namespace server {
namespace {

// Every setting as one JSON value, so that two configurations compare member by member.
json Flatten(const ServerConfig& c) {
  json options = json::array();
  // Options become plain arrays, where a value is known by its position. Both configurations go
  // through this same function, so the positions line up.
  for (const auto& o : c.cashOptions)
    options.push_back({o.id, o.cashName, o.amount, o.needMoney, o.dailyCount, o.allCount, o.isCheck});
  auto tier = [](const PrizeTier& t) { return json{t.minCoins, t.maxCoins, t.weight}; };
  // The JSON library turns a braced list into an object when each element is a pair starting with
  // a string, and into an array otherwise. So the outer list is an object and the inner ones are
  // arrays. A setting that is not listed here is not compared, so a new one has to be added for
  // the test below to cover it.
  return {{"gameKey", c.gameKey},
          {"utcOffsetMinutes", c.utcOffsetMinutes},
          {"tokenLifetimeSeconds", c.tokenLifetimeSeconds},
          {"publicUrl", c.publicUrl},
          {"server",
           {c.threads, c.ioThreads, c.keepAliveSeconds, c.requestSeconds, c.maxHeaderBytes, c.maxHeaderCount,
            c.maxBodyBytes, c.maxConnections, c.maxConnectionsPerAddress, c.listenBacklog, c.stopSeconds,
            c.durableCommits, c.storeConnections}},
          {"account", {c.firstCoins, c.shareUrl}},
          {"video",
           {c.videoCoinsMin, c.videoCoinsMax, c.videosPerDay, c.rewardedAdUnits, c.minWatchSeconds,
            c.videoKeyLifetimeSeconds}},
          {"savingPot", {c.potSharePercent, c.potDailyCap, c.potMaturesNextDay, c.potMinTake}},
          {"wheel", {c.drawsPerDay, tier(c.smallPrize), tier(c.middlePrize), tier(c.largePrize)}},
          {"cash", {c.reviewSeconds, options}},
          {"clientParam", c.clientParam}};
}

TEST(ServerConfigTest, TheConfigurationFileThePackageInstallsHoldsExactlyTheDefaults) {
  std::string error;
  // The macro is joined to the path as a string literal, so the file is found whatever the working
  // directory is.
  auto shipped = ServerConfig::LoadFile(TESMARU_SOURCE_DIR "/deploy/server.json", error);
  ASSERT_TRUE(shipped) << error;
  // Compares indented text instead of JSON values, so that a failure shows the lines that differ.
  EXPECT_EQ(Flatten(*shipped).dump(2), Flatten(ServerConfig::Defaults()).dump(2));
}

}  // namespace
}  // namespace server
