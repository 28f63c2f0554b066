#pragma once
// The start-up sequence, run once per launch by the entry object: the TapTap SDK and the
// anti-addiction kit are initialised, the remote configuration is fetched (it carries the
// key for enciphering every later request), then the player is either logged in with the
// stored uuid and sent to the game scene, or sent to the login scene. Once the new scene
// has loaded the ads are preloaded (each wait at most about 2 s) and the splash ad, if
// there is one, is shown before the loading screen goes.
#include <string>

#include "client/core/MessageManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tesmaru {

class ProtocolBase;

class InitApp {
 public:
  static constexpr float kPreloadWaitSeconds = 2.0f;
  static constexpr const char* kPangleAppName = "Tesmaru_android";

  InitApp() = default;
  // Leaves no handler of its own on the message bus.
  ~InitApp();
  InitApp(const InitApp&) = delete;
  InitApp& operator=(const InitApp&) = delete;

  // The behaviour that hosts the preload routine; the entry object when none is set.
  void SetHost(engine::Behaviour* host) { m_host = host; }

  void Play();
  void InitTaptapSDK();
  void InitAntiSetting();
  void GetSystemConfigList();
  void GetSystemConfigListResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void GoToLogin();
  void UuidLogin(const std::string& uuid);
  void UuidLoginResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void EnterGame();
  void GotoGameScene();
  void LoadGameSceneCallBack();
  void EnterLogin();
  void GotoLoginScene();
  void LoadLoginSceneCallBack();
  engine::Routine PreloadAdRoutine();
  engine::Routine PreloadWait();
  void OnAdPreloadMsg(const MessageManager::Payload& objs);
  void OnSplashAdEndMsg(const MessageManager::Payload& objs);

  // The game's scenes from the content bundles ("Scenes/Login/Login", "Scenes/Game/Game",
  // "Scenes/Bridge/Bridge") and the components their templates name.
  static void RegisterScenes();

  bool preLoad() const { return m_preLoad; }

 private:
  engine::Behaviour* Host() const;
  void StartPreloadRoutine();

  bool m_preLoad = false;
  engine::Ref<engine::Behaviour> m_host;
};

}  // namespace tesmaru
