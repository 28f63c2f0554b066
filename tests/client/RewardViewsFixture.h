/*
 * Prepares process-wide singletons for each test and puts them back afterwards, so that tests can
 * share one process without seeing each other's queue, locks, login or server address. A test
 * scripts enciphered replies with Answer, opens views, and reads back with Sent what the server
 * received; both use the one key that SetUp also gives to the user data. The request queue and the
 * scene loader run on the same host component, which therefore has to outlive scene changes. A
 * derived fixture calls this SetUp first and then checks IsSkipped, and calls this TearDown after
 * undoing its own changes.
 */
#pragma once
// The game scene's views over the packaged content (MainViewFixture) with the wheel, reward,
// share, help and settings views registered, the shipped tip and game-argument tables, the
// request queue pumped by a host object and pointed at a scripted loopback server, the
// TapTap stand-in initialised and ticked by the frame loop, and a recorder of tips.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "MainViewFixture.h"
#include "client/config/BuildSettings.h"
#include "client/net/DesProtect.h"
#include "client/rewards/CashComponents.h"
#include "client/rewards/WheelShareComponents.h"
#include "client/ui/ScreenManager.h"
#include "engine/net/WebRequestScheduler.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapTapControl.h"
#include "sdk/taptap/TapTapSdk.h"
#include "support/ProtocolFixture.h"
#include "support/ScriptedServer.h"

namespace tesmaru::test {

class RewardViewsFixture : public MainViewFixture {
 protected:
  static constexpr const char* kKey = "12345678";

  void SetUp() override {
    MainViewFixture::SetUp();
    // When the base skips, nothing below may run; TearDown makes the same check and then undoes
    // only the base's part.
    if (IsSkipped()) return;
    RegisterWheelShareComponents();
    RegisterCashComponents();
    LoadShippedTable("tipLang", ConfigTypeEnum::Tiplang);
    LoadShippedTable("gameArg", ConfigTypeEnum::Gamearg);

    engine::WebRequestScheduler::Instance().AttachTo(engine());
    sdk::SdkRuntime::Get().AttachTo(engine());
    engine::GameObject* hostObject = engine::GameObject::Create("Host");
    // The queue and the scene loader both keep a pointer to the host component, so its object must
    // not go away with the scene it was created in.
    engine::Object::DontDestroyOnLoad(hostObject);
    m_host = hostObject->AddComponent<ProtocolHost>();
    ProtocolManager& queue = ProtocolManager::instance();
    // The manager is a singleton and may still hold the state of an earlier test. It is therefore
    // reset and disposed of, with one update pass in between, before Init and Restart bring it up
    // anew; keep this order.
    queue.Reset();
    queue.SetHost(m_host);
    queue.Dispose();
    UpdateMgr::instance().Update();
    queue.Init();
    queue.Restart();
    SceneLoadManager::instance().Reset();
    SceneLoadManager::instance().SetHost(m_host);
    // Locks left by an earlier test would otherwise count in lockRef.
    ScreenManager::instance().UnLockAll();

    std::string error;
    // The old address is saved before it is replaced, because the build settings outlast the test
    // and TearDown has to put it back.
    m_oldBaseUrl = BuildSettings::instance().serverBaseUrl();
    ASSERT_TRUE(BuildSettings::instance().Set(BuildSettings::kServerBaseUrl, server.baseUrl(), error)) << error;
    UserInfoManager& user = UserInfoManager::instance();
    // This must be the key that Answer and Sent use, or the client could not read the scripted
    // replies and the tests could not read its requests.
    user.encryptKey = kKey;
    user.token = "tok-1";
    user.turntableNum = 0;
    user.videoKey.clear();
    user.videoMid.clear();
    user.shareUrl.clear();
    // The recorder is attached near the end of the set-up, so notices sent by the resets above do
    // not reach a test's counts.
    notices.Attach();
    Frame();
  }

  void TearDown() override {
    if (!IsSkipped()) {
      notices.Detach();
      // The queue and the loader are reset before their host pointers are cleared, and both
      // pointers are cleared before the base tears down what the host lives in. Otherwise the
      // singletons would carry a dangling pointer into the next test.
      ProtocolManager::instance().Reset();
      ProtocolManager::instance().Dispose();
      SceneLoadManager::instance().Reset();
      UpdateMgr::instance().Update();
      ProtocolManager::instance().SetHost(nullptr);
      SceneLoadManager::instance().SetHost(nullptr);
      ScreenManager::instance().UnLockAll();
      std::string error;
      BuildSettings::instance().Set(BuildSettings::kServerBaseUrl, m_oldBaseUrl, error);
      // A test may have initialised or logged in to these SDK objects; resetting them lets the
      // next one start with an SDK that is not initialised.
      sdk::TapTapSdk::Get().Reset();
      sdk::TapTapControl::Get().Reset();
      sdk::AntiAddictionKit::Get().Reset();
      UserInfoManager::instance().token.clear();
    }
    MainViewFixture::TearDown();
  }

  static void LoadShippedTable(const std::string& name, ConfigTypeEnum type) {
    std::ifstream in(std::string(TESMARU_SOURCE_DIR) + "/content/Chinese/Config/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    // Parse takes the scrambled form of a table, while the source tree holds plain JSON, so the
    // text is scrambled here first. The span only points into this string, which must live until
    // Parse returns. A file that cannot be opened raises no error here and goes on as an empty
    // text.
    const std::string scrambled = BlackTortoise::StrEncrypt(text.str());
    ConfigManager::instance().Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(scrambled.data()), scrambled.size()), type);
  }

  // An enciphered answer, as the game server sends it.
  static ScriptedReply Answer(const nlohmann::json& body) { return {200, DesProtect::ToDESEncrypt(body.dump(), kKey), false}; }
  // The JSON a request carried (its "param", deciphered).
  static nlohmann::json Sent(const ReceivedRequest& request) {
    // Neither failure throws: a param that cannot be deciphered gives a null value, and deciphered
    // text that is not JSON gives the library's discarded value, because exceptions are switched
    // off in the parse call.
    const auto plain = DesProtect::ToDESDecrypt(request.param, kKey);
    return plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
  }

  static int lockRef() { return ScreenManager::instance().lockRef(); }

  ScriptedServer server;
  NoticeRecorder notices;

 private:
  // Not owned: the component belongs to its GameObject.
  ProtocolHost* m_host = nullptr;
  std::string m_oldBaseUrl;
};

}  // namespace tesmaru::test
