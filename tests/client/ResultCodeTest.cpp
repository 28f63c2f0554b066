// Reading the answer's result code, and the return to the login scene for -6 and 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/net/DesProtect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/ProtocolFixture.h"
#include "support/ScriptedServer.h"

using namespace tesmaru;
using tesmaru::test::ResultRecorder;
using tesmaru::test::ScriptedServer;
using State = ProtocolManager::State;
using nlohmann::json;

namespace {

class ResultCodeTest : public test::ProtocolFixture {
 protected:
  // The base set-up runs first, then both scene names get a builder, so that a change to Login or
  // Game has something to build. Each lambda copies the name because it runs long after the loop
  // has ended.
  void SetUp() override {
    ProtocolFixture::SetUp();
    for (const char* name : {"Login", "Game"}) {
      engine::SceneManager::RegisterScene(name, [name](engine::Scene& scene) {
        engine::GameObject::Create(std::string(name) + "Root", scene);
      });
    }
  }
  // With no active scene this gives an empty string, so a comparison with a scene name just fails
  // and no null pointer is read.
  static std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  ScriptedServer server;
};

TEST_F(ResultCodeTest, CodeZeroPassesSilentlyAndOtherCodesShowTheServersText) {
  // Restart puts the manager in Start, the state that the code 5 block below expects to find
  // unchanged.
  manager().Restart();
  {
    engine::LogCapture log;
    EXPECT_TRUE(manager().ProcessResultCode(json::parse(R"({"code":0,"errorMsg":"","money":5})"), true));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(notices.events.empty());
  }
  {
    engine::LogCapture log;
    // Code 5 is an ordinary refusal: the call returns false, shows errorMsg as a tip because the
    // second argument is true, and logs the code and the message as two error lines. The tip is
    // also the one entry in notices.events.
    EXPECT_FALSE(manager().ProcessResultCode(json::parse(R"({"code":5,"errorMsg":"金币不足"})"), true));
    ASSERT_EQ(notices.tips.size(), 1u);
    EXPECT_EQ(notices.tips[0], "金币不足");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server ErrorCode : 5"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server ErrorMsg : 金币不足"), 1);
    EXPECT_EQ(notices.events.size(), 1u);  // no clean-up, no loading screen
    EXPECT_EQ(manager().state(), State::Start);
    EXPECT_FALSE(SceneLoadManager::instance().isLoadingScene());
  }
  {
    engine::LogCapture log;
    // With the second argument false the answer is still refused, but quietly: tips stays at the 1
    // left by code 5, and only the code is logged, not the message.
    EXPECT_FALSE(manager().ProcessResultCode(json::parse(R"({"code":3004,"errorMsg":"x"})"), false));
    EXPECT_EQ(notices.tips.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server ErrorCode : 3004"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  // Answers the server never gives: no code, or a code that is not a number.
  for (const char* text : {R"({"errorMsg":"x"})", R"({"code":"0"})", R"([0])"}) {
    engine::LogCapture log;
    // A missing code must not pass for 0. The string "0" is refused although it reads as zero, and
    // [0] is an array, so it has no code field at all.
    EXPECT_FALSE(manager().ProcessResultCode(json::parse(text), true)) << text;
    EXPECT_TRUE(log.Contains("without a result code")) << text;
  }
  // The standard handling: a transport error or a text that is not an object stops it.
  json answer;
  // The transport error is judged before the text: this body holds code 0 and would pass if the
  // error were empty. In the third call below both hurdles are cleared, and the parsed object is
  // left in answer for the caller to read its token.
  EXPECT_FALSE(manager().ReadStandardResult("Connection refused", R"({"code":0})", answer));
  EXPECT_FALSE(manager().ReadStandardResult("", "not json", answer));
  EXPECT_TRUE(manager().ReadStandardResult("", R"({"code":0,"token":"t"})", answer));
  EXPECT_EQ(answer.value("token", ""), "t");
}

TEST_F(ResultCodeTest, MinusSixAndTwoEmptyTheQueueAndReturnToLoginBeforeSendingAgain) {
  for (int code : {-6, 2}) {
    SCOPED_TRACE(code);
    // A server for each pass lets requestCount start at zero for -6 and again for 2, so the check
    // for one request holds in both.
    ScriptedServer local;
    // Reset drops what the pass before left in the manager, and Restart lets it send again. The
    // recorder is cleared as well, since the checks below read events by index from 0 and expect
    // endLoading to be exactly 1.
    manager().Reset();
    manager().Restart();
    notices.events.clear();
    notices.endLoading = 0;
    const std::string answer = json{{"code", code}, {"errorMsg", "登录已过期，请重新登录"}}.dump();
    // Only one reply is scripted, the one for the head of the queue, because the two requests
    // behind it must never reach the server.
    local.Script({200, DesProtect::ToDESEncrypt(answer, "12345678")});

    ResultRecorder head, behind1, behind2;
    // The standard handling runs inside the head request's own callback, so the queue is emptied
    // while that request is still being answered. The recorder stores the call before it runs this
    // hook, which is why calls.back() can be read here.
    head.then = [&](ProtocolBase&) {
      json parsed;
      EXPECT_FALSE(manager().ReadStandardResult(head.calls.back().error, head.calls.back().result, parsed));
    };
    MakeRequest(local.baseUrl(), "ad/startVideo", head)->Send();
    MakeRequest(local.baseUrl(), "ad/luckyDraw", behind1)->Send();
    MakeRequest(local.baseUrl(), "cash/getUserCashInfo", behind2)->Send();
    // Each request sent holds a screen lock, also while it waits behind another: three sends give
    // 3. The clean-up must release those of the two that never went out too, or the screen would
    // stay locked at the login scene.
    EXPECT_EQ(lockRef(), 3);
    ASSERT_TRUE(RunUntil([&] { return !head.calls.empty(); }));

    // Paused with nothing queued and no lock left; the tip came before the clean-up.
    EXPECT_EQ(manager().state(), State::Pause);
    EXPECT_EQ(manager().queueSize(), 0u);
    EXPECT_EQ(lockRef(), 0);
    ASSERT_GE(notices.events.size(), 3u);
    EXPECT_EQ(notices.events[0], "tip:登录已过期，请重新登录");
    EXPECT_EQ(notices.events[1], "CleanPool");
    EXPECT_EQ(notices.events[2], "StartLoading");
    EXPECT_TRUE(SceneLoadManager::instance().isLoadingScene());

    // What the leaving scene still sends is dropped.
    ResultRecorder leaving;
    MakeRequest(local.baseUrl(), "ad/videoComplete", leaving)->Send();
    EXPECT_EQ(manager().queueSize(), 0u);

    // The pause ends by itself once Login is in place, and only then may requests go out again.
    ASSERT_TRUE(RunUntil([&] { return manager().state() == State::Start; }));
    EXPECT_EQ(ActiveScene(), "Login");
    EXPECT_EQ(notices.endLoading, 1);
    EXPECT_FALSE(SceneLoadManager::instance().isLoadingScene());
    // The extra running time gives a request wrongly kept in the queue the chance to go out, which
    // would raise the count above 1.
    RunFor(100);
    EXPECT_EQ(local.requestCount(), 1u);  // the queued requests never went out
    EXPECT_TRUE(behind1.calls.empty());
    EXPECT_TRUE(behind2.calls.empty());

    // The login scene's own requests flow.
    ResultRecorder login;
    // The second reply on the same server answers the login request, which shows that the queue
    // works again after the pause.
    local.Script({200, DesProtect::ToDESEncrypt(R"({"code":0})", "12345678")});
    MakeRequest(local.baseUrl(), "login/tapLogin", login)->Send();
    ASSERT_TRUE(RunUntil([&] { return !login.calls.empty(); }));
    EXPECT_EQ(local.received().back().path, "/qelvorn_2/login/tapLogin");
  }
}

TEST_F(ResultCodeTest, AReturnToLoginDuringAnotherSceneChangeFollowsItInsteadOfStickingInPause) {
  manager().Restart();
  // The change to Game is already under way when code -6 arrives, so the change to Login is
  // refused at first and logged. The manager stays in Pause, and the return has to be taken up
  // again after Game has loaded, or no request would ever go out again.
  ASSERT_TRUE(SceneLoadManager::instance().Load("Game"));
  engine::LogCapture log;
  EXPECT_FALSE(manager().ProcessResultCode(json::parse(R"({"code":-6,"errorMsg":"登录已过期"})"), true));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "load scene:Login, but scene:Game is runing "), 1);
  EXPECT_EQ(manager().state(), State::Pause);

  bool sawGame = false;
  // Game is active only for a while between the two changes, so the predicate notes it at each
  // poll; by the time the state is Start, Login has replaced it.
  ASSERT_TRUE(RunUntil([&] {
    sawGame = sawGame || ActiveScene() == "Game";
    return manager().state() == State::Start;
  }));
  EXPECT_TRUE(sawGame);
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_EQ(SceneLoadManager::instance().GetCurSceneName(), "Login");
}

}  // namespace
