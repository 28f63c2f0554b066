#include "client/scenes/SceneLoadManager.h"

#include "client/assets/UResources.h"
#include "client/audio/AudioMgr.h"
#include "client/config/Config.h"
#include "client/core/Client.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/core/UpdateMgr.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace tesmaru {

engine::Behaviour* SceneLoadManager::Host() const {
  if (engine::Behaviour* host = m_host.get()) return host;
  return Client::instance();
}

void SceneLoadManager::EnsureBridgeScene() {
  // The bridge holds nothing: passing through it lets the old scene go before the new one
  // is built, so the two never sit in memory together.
  if (!engine::SceneManager::HasScene(Config::kBridgeSceneName)) {
    engine::SceneManager::RegisterScene(std::string(Config::kBridgeSceneName), [](engine::Scene&) {});
  }
}

bool SceneLoadManager::Load(std::string_view sceneName, const engine::Action& callBack) {
  if (m_isLoadingScene) {
    engine::Log::Error("load scene:" + std::string(sceneName) + ", but scene:" + m_curSceneName + " is runing ");
    return false;
  }
  engine::Behaviour* host = Host();
  if (!host || !host->isActiveAndEnabled()) {
    engine::Log::Error("load scene:" + std::string(sceneName) + " refused: no active entry object to run the change");
    return false;
  }
  m_isLoadingScene = true;
  if (AudioMgr* audio = AudioMgr::instance()) audio->StopGameMusic();
  m_curSceneName = std::string(sceneName);
  m_loadSceneCallback = callBack;
  m_curLoadProcess = 0.0f;
  MessageManager::Dispatch(MsgType::LoadingMsg::StarLoading);
  // The engine loads scenes in a fixed number of frames; it has no loading priority to raise.
  m_runningHost = host;
  m_routine = host->StartRoutine(SwitchToBridge());
  return true;
}

engine::Routine SceneLoadManager::SwitchToBridge() {
  co_await engine::WaitForSeconds(kBridgeDelaySeconds);
  EnsureBridgeScene();
  engine::SceneManager::LoadScene(Config::kBridgeSceneName);
  if (AudioMgr* audio = AudioMgr::instance()) audio->ClearAuidoClip();
  UResources::ClearUnUsedAsset();
  if (engine::Behaviour* host = m_runningHost.get()) m_routine = host->StartRoutine(LoadTarget());
}

engine::Routine SceneLoadManager::LoadTarget() {
  co_await engine::WaitForEndOfFrame();
  // Runs after the switch to the bridge at the end of this frame.
  std::shared_ptr<engine::AsyncOperation> unload = engine::SceneManager::UnloadUnusedAssets();
  if (unload) co_await unload;
  m_asyncLoadOperation = engine::SceneManager::LoadSceneAsync(m_curSceneName);
  if (!m_asyncLoadOperation) {
    Abandon("load scene:" + m_curSceneName + " failed: the scene is unknown");
    co_return;
  }
  if (!m_polling) {
    UpdateMgr::instance().RegisterUpdateAction(engine::Action::Bind<&SceneLoadManager::Update>(this, "SceneLoadManager.Update"));
    m_polling = true;
  }
}

void SceneLoadManager::Update() {
  if (m_isLoadingScene && m_asyncLoadOperation && m_asyncLoadOperation->isDone()) LoadSceneRet();
}

void SceneLoadManager::LoadSceneRet() {
  m_asyncLoadOperation.reset();
  UpdateMgr::instance().RemoveUpdateAction(engine::Action::Bind<&SceneLoadManager::Update>(this));
  m_polling = false;
  // Taken out first: a callback that starts the next change must not find its own.
  const engine::Action callback = std::exchange(m_loadSceneCallback, engine::Action());
  if (callback) {
    AddLoadProcess(kTwoPoint);
    callback();
  } else {
    AddLoadProcess(kFullPoint);
  }
  m_isLoadingScene = false;
}

void SceneLoadManager::Abandon(const std::string& why) {
  // A defect of the build (an unregistered scene): the change ends so later ones can run.
  engine::Log::Error(why);
  m_asyncLoadOperation.reset();
  m_loadSceneCallback = engine::Action();
  m_isLoadingScene = false;
}

void SceneLoadManager::AddLoadProcess(float point) {
  m_curLoadProcess += point;
  if (m_curLoadProcess >= kFullPoint) {
    m_curLoadProcess = kFullPoint;
    MessageManager::Dispatch(MsgType::LoadingMsg::EndLoading);
  } else {
    MessageManager::Dispatch(MsgType::LoadingMsg::UpdateProcess, {m_curLoadProcess});
  }
}

void SceneLoadManager::Reset() {
  if (engine::Behaviour* host = m_runningHost.get()) host->StopRoutine(m_routine);
  m_routine = {};
  m_runningHost.reset();
  if (m_polling) UpdateMgr::instance().RemoveUpdateAction(engine::Action::Bind<&SceneLoadManager::Update>(this));
  m_polling = false;
  m_asyncLoadOperation.reset();
  m_loadSceneCallback = engine::Action();
  m_curLoadProcess = 0.0f;
  m_curSceneName.clear();
  m_isLoadingScene = false;
}

}  // namespace tesmaru
