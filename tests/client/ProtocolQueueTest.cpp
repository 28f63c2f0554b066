// The request queue against a scripted loopback server: order, lock counts, resends,
// the time-out over summed frame time, answers that cannot be used, and the retry offer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/net/DesProtect.h"
#include "engine/core/Log.h"
#include "support/ProtocolFixture.h"
#include "support/ScriptedServer.h"

using namespace tesmaru;
using tesmaru::test::ResultRecorder;
using tesmaru::test::ScriptedReply;
using tesmaru::test::ScriptedServer;
using State = ProtocolManager::State;

namespace {

constexpr const char* kKey = "12345678";

std::string Sealed(const std::string& json) { return DesProtect::ToDESEncrypt(json, kKey); }

class ProtocolQueueTest : public test::ProtocolFixture {
 protected:
  ScriptedServer server;
};

TEST_F(ProtocolQueueTest, TwoRequestsGoOutOneAtATimeAndEachAnswerReleasesOneLock) {
  manager().Restart();
  ResultRecorder first, second;
  server.Script({200, Sealed(R"({"code":0,"n":1})"), /*hold=*/true});
  server.Script({200, R"({"code":0,"n":2})"});

  auto a = MakeRequest(server.baseUrl(), "ad/startVideo", first);
  a->AddField("token", "abc");
  a->AddField("videoKey", "中文 & +=%");
  a->AddField("count", 7);
  a->Send();
  auto b = MakeRequest(server.baseUrl(), "login/getSystemConfigList", second, /*encrypt=*/false);
  b->AddField("gameKey", "5e0068efa60c5c753fdaf33b75326cbd");
  b->Send();
  EXPECT_EQ(manager().queueSize(), 2u);
  EXPECT_EQ(lockRef(), 2);
  EXPECT_EQ(server.requestCount(), 0u);

  // While the first is unanswered the second stays queued.
  ASSERT_TRUE(RunUntil([&] { return server.requestCount() >= 1; }));
  RunFor(150);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(manager().state(), State::Runing);

  // Inside the first handler: one lock left, the second not yet gone out.
  int lockInHandler = -1;
  std::size_t sentInHandler = 0;
  first.then = [&](ProtocolBase&) {
    lockInHandler = lockRef();
    sentInHandler = server.requestCount();
    EXPECT_EQ(manager().state(), State::Start);
    EXPECT_EQ(manager().queueSize(), 1u);
  };
  server.ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return !first.calls.empty(); }));
  EXPECT_EQ(lockInHandler, 1);
  EXPECT_EQ(sentInHandler, 1u);
  EXPECT_EQ(first.calls[0].error, "");
  EXPECT_EQ(first.calls[0].result, R"({"code":0,"n":1})");  // deciphered for the handler

  ASSERT_TRUE(RunUntil([&] { return !second.calls.empty(); }));
  EXPECT_EQ(second.calls[0].result, R"({"code":0,"n":2})");
  EXPECT_EQ(lockRef(), 0);
  EXPECT_EQ(manager().queueSize(), 0u);
  EXPECT_EQ(first.calls.size(), 1u);

  // On the wire: POST, the endpoint path, one form field "param".
  const auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/qelvorn_2/ad/startVideo");
  EXPECT_EQ(got[0].body.rfind("param=", 0), 0u);
  EXPECT_EQ(got[0].body.find('&'), std::string::npos);
  const auto plain = DesProtect::ToDESDecrypt(got[0].param, kKey);
  ASSERT_TRUE(plain.has_value()) << got[0].param;
  EXPECT_EQ(*plain, R"({"token":"abc","videoKey":"中文 & +=%","count":7})");
  EXPECT_EQ(got[1].path, "/qelvorn_2/login/getSystemConfigList");
  EXPECT_EQ(got[1].param, R"({"gameKey":"5e0068efa60c5c753fdaf33b75326cbd"})");
}

TEST_F(ProtocolQueueTest, SendsThatAreRefusedOrMerged) {
  engine::LogCapture log;
  manager().Send(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "rotocol can not be null"), 1);
  EXPECT_EQ(manager().queueSize(), 0u);

  // The same request twice before it has gone out: queued once, one lock, one exchange.
  ResultRecorder r;
  server.Script({200, Sealed(R"({"code":0})")});
  auto p = MakeRequest(server.baseUrl(), "ad/luckyDraw", r);
  p->Send();
  p->Send();
  EXPECT_EQ(manager().queueSize(), 1u);
  EXPECT_EQ(lockRef(), 1);

  // Sent before Restart: it waits in the queue until the transport is started.
  RunFor(200);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(manager().state(), State::Invalid);
  manager().Restart();
  ASSERT_TRUE(RunUntil([&] { return !r.calls.empty(); }));
  RunFor(100);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(lockRef(), 0);

  // A field added twice keeps its first value.
  auto twice = ProtocolBase::Create();
  twice->AddField("token", "first");
  twice->AddField("token", "second");
  EXPECT_EQ(twice->requestJson.dump(), R"({"token":"first"})");
}

TEST_F(ProtocolQueueTest, FailedExchangesAreTriedThreeTimesThenTheQueueStopsAndOffersARetry) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* logged;  // the line logged for each failure, after the URL
  };
  // Answers the game cannot act on fail their request too, so the feature waiting for one
  // (the loading screen, a claim) gets the retry offer instead of waiting for good.
  const Case cases[] = {
      {"status 500", 500, "oops", " error: code:500"},
      {"status 200 with an empty body", 200, "", " error:empty answer code:200"},
      {"not Base64", 200, "this is not base64", " error:answer cannot be deciphered code:200"},
      {"sealed under another key", 200, DesProtect::ToDESEncrypt(R"({"code":0})", "87654321"),
       " error:answer cannot be deciphered code:200"},
      {"not JSON", 200, Sealed("<html>busy</html>"), " error:answer is not a JSON object code:200"},
      {"nested too deeply", 200, Sealed(std::string(100000, '[') + std::string(100000, ']')),
       " error:answer is not a JSON object code:200"},
      {"no code", 200, Sealed(R"({"money":5})"), " error:answer has no integer code code:200"},
      {"a code that is not an integer", 200, Sealed(R"({"code":"0"})"), " error:answer has no integer code code:200"},
      {"a failure code with nothing to tell the player", 200, Sealed(R"({"code":7})"),
       " error:answer has code 7 without an errorMsg code:200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer local;
    for (int i = 0; i < 3; ++i) local.Script({c.status, c.body});
    manager().Reset();
    manager().Restart();
    notices.confirms.clear();
    engine::LogCapture log;
    ResultRecorder r;
    auto p = MakeRequest(local.baseUrl(), "cash/applyCash", r);
    p->Send();
    EXPECT_EQ(lockRef(), 1);
    ASSERT_TRUE(RunUntil([&] { return local.requestCount() >= 3 && manager().state() == State::Error; }));
    RunFor(200);
    EXPECT_EQ(local.requestCount(), 3u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "protocol:" + p->Url + c.logged), 3);
    EXPECT_EQ(lockRef(), 1);  // the head keeps its own lock through the failures
    EXPECT_EQ(manager().queueSize(), 1u);  // the request stays at the head

    // Stuck: later sends are dropped, and the player is offered a retry.
    ResultRecorder later;
    MakeRequest(local.baseUrl(), "ad/startVideo", later)->Send();
    EXPECT_EQ(manager().queueSize(), 1u);
    EXPECT_EQ(lockRef(), 1);
    ASSERT_EQ(notices.confirms.size(), 1u);
    EXPECT_EQ(notices.confirms[0].content, ProtocolManager::kRetryText);
    EXPECT_TRUE(notices.confirms[0].isForce);

    // Confirming resends the head, still under its one lock, and the queue flows once more.
    local.Script({200, Sealed(R"({"code":0})")});
    ASSERT_TRUE(notices.confirms[0].sure);
    notices.confirms[0].sure();
    EXPECT_EQ(lockRef(), 1);
    ASSERT_TRUE(RunUntil([&] { return !r.calls.empty(); }));
    EXPECT_EQ(r.calls[0].result, R"({"code":0})");
    EXPECT_EQ(lockRef(), 0);
    EXPECT_EQ(manager().state(), State::Start);
    EXPECT_EQ(local.requestCount(), 4u);
    EXPECT_EQ(local.received()[3].path, "/qelvorn_2/cash/applyCash");
  }
}

TEST_F(ProtocolQueueTest, ARequestQueuedBehindAStuckHeadGoesOutUnderTheLockAfterTheRetry) {
  ScriptedServer local;
  for (int i = 0; i < 3; ++i) local.Script({500, "down"});
  manager().Restart();
  ResultRecorder head;
  ResultRecorder behind;
  MakeRequest(local.baseUrl(), "cash/applyCash", head)->Send();
  MakeRequest(local.baseUrl(), "cash/getUserApplyCashList", behind)->Send();
  EXPECT_EQ(lockRef(), 2);
  ASSERT_TRUE(RunUntil([&] { return local.requestCount() >= 3 && manager().state() == State::Error; }));
  EXPECT_EQ(lockRef(), 2) << "each queued request still holds its lock";

  local.Script({200, Sealed(R"({"code":0,"n":1})"), true});
  local.Script({200, Sealed(R"({"code":0,"n":2})"), true});
  ASSERT_EQ(notices.confirms.size(), 1u);
  notices.confirms[0].sure();
  EXPECT_EQ(lockRef(), 2);
  ASSERT_TRUE(RunUntil([&] { return local.requestCount() == 4; }));
  local.ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return !head.calls.empty(); }));
  // The one behind goes out now, with the lock screen still up for it.
  ASSERT_TRUE(RunUntil([&] { return local.requestCount() == 5; }));
  EXPECT_EQ(lockRef(), 1);
  local.ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return !behind.calls.empty(); }));
  EXPECT_EQ(lockRef(), 0);
}

TEST_F(ProtocolQueueTest, ThirtySecondsOfFrameTimeIsNotATimeOutButMoreIs) {
  manager().Restart();
  ResultRecorder r;
  server.Script({200, Sealed(R"({"code":0})"), true});
  MakeRequest(server.baseUrl(), "savingPot/receiveSavingPot", r)->Send();
  // Frames of no time until the request is at the server, then exactly 30 s.
  ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 1; }, 5000, 0.0));
  Frame(15.0);
  Frame(15.0);
  EXPECT_FLOAT_EQ(manager().respondTime(), 30.0f);
  EXPECT_EQ(manager().state(), State::Runing);
  server.ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return !r.calls.empty(); }, 5000, 0.0));
  EXPECT_TRUE(notices.confirms.empty());
  EXPECT_EQ(lockRef(), 0);

  // A moment past 30 s: the exchange is abandoned, the queue stuck with its head.
  engine::LogCapture log;
  ResultRecorder late;
  server.Script({200, Sealed(R"({"code":0,"late":true})"), true});
  auto p = MakeRequest(server.baseUrl(), "ad/videoComplete", late);
  p->Send();
  ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 2; }, 5000, 0.0));
  Frame(15.0);
  Frame(15.0);
  Frame(0.001);
  EXPECT_EQ(manager().state(), State::Error);
  EXPECT_EQ(manager().timeOutTimes(), 1);
  EXPECT_EQ(manager().queueSize(), 1u);
  EXPECT_EQ(lockRef(), 1) << "the abandoned request is still queued and keeps its lock";
  EXPECT_TRUE(log.Contains("timed out"));
  server.ReleaseHeld();
  RunFor(200, 0.0);
  EXPECT_TRUE(late.calls.empty());  // the abandoned answer is never handled

  // The retry offered in the dialog sends the same request again.
  ASSERT_EQ(notices.confirms.size(), 1u);
  server.Script({200, Sealed(R"({"code":0,"again":true})")});
  notices.confirms[0].sure();
  ASSERT_TRUE(RunUntil([&] { return !late.calls.empty(); }, 5000, 0.0));
  EXPECT_EQ(late.calls[0].result, R"({"code":0,"again":true})");
  EXPECT_EQ(server.received().back().path, "/qelvorn_2/ad/videoComplete");
  EXPECT_EQ(lockRef(), 0);
}

TEST_F(ProtocolQueueTest, AHandlerThatSendsQueuesTheNextRequestForTheNextPump) {
  manager().Restart();
  ResultRecorder first, second;
  server.Script({200, Sealed(R"({"code":0})")});
  server.Script({200, Sealed(R"({"code":0,"second":1})")});
  std::size_t queuedInHandler = 0, sentInHandler = 0;
  int lockInHandler = -1;
  first.then = [&](ProtocolBase&) {
    MakeRequest(server.baseUrl(), "cash/getUserCashInfo", second)->Send();
    queuedInHandler = manager().queueSize();
    sentInHandler = server.requestCount();
    lockInHandler = lockRef();
  };
  MakeRequest(server.baseUrl(), "login/loginByUuid", first)->Send();
  ASSERT_TRUE(RunUntil([&] { return !second.calls.empty(); }));
  EXPECT_EQ(queuedInHandler, 1u);
  EXPECT_EQ(sentInHandler, 1u);
  EXPECT_EQ(lockInHandler, 1);
  EXPECT_EQ(second.calls[0].result, R"({"code":0,"second":1})");
  EXPECT_EQ(lockRef(), 0);
}

}  // namespace
