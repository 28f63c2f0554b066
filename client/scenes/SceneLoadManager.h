#pragma once
// Performs a scene change: loading screen up, switch to the empty "Bridge" scene, release
// the old scene's clips and idle bundles, unload unreferenced assets, load the target
// scene in the background, then hand over to the caller's callback, which finishes the
// change and pushes the progress to its end (AddLoadProcess). Progress, 0 to 1, reaches
// the loading screen by the "msg.LoadingMsg." messages. Its routines run on the entry
// object, and its poll on UpdateMgr's plain list while a load is under way.
#include <memory>
#include <string>
#include <string_view>

#include "client/core/Singleton.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tesmaru {

class SceneLoadManager : public Singleton<SceneLoadManager> {
 public:
  static constexpr float kOnePoint = 0.1f;
  static constexpr float kTwoPoint = 0.2f;
  static constexpr float kFivePoint = 0.5f;
  static constexpr float kFullPoint = 1.0f;
  // Time the loading screen gets to come up before the old scene goes.
  static constexpr float kBridgeDelaySeconds = 0.3f;

  // Starts a change to `sceneName`; `callBack` may be none. While a change is under way the
  // request is refused with the error "load scene:{new}, but scene:{current} is runing "
  // and false is returned; its callback is never called.
  bool Load(std::string_view sceneName, const engine::Action& callBack = {});
  // Advances the progress by `point`: "msg.LoadingMsg.UpdateProcess" with the new value
  // below 1, else the value is held at 1 and "msg.LoadingMsg.EndLoading" is sent.
  void AddLoadProcess(float point);
  const std::string& GetCurSceneName() const { return m_curSceneName; }

  bool isLoadingScene() const { return m_isLoadingScene; }
  float curLoadProcess() const { return m_curLoadProcess; }

  // The behaviour that hosts the change's routines; the entry object when none is set.
  // It must survive scene changes.
  void SetHost(engine::Behaviour* host) { m_host = host; }
  // Back to idle, as new: the routines and the poll stop, nothing is called back.
  void Reset();

 protected:
  friend class Singleton<SceneLoadManager>;
  SceneLoadManager() = default;

 private:
  engine::Behaviour* Host() const;
  engine::Routine SwitchToBridge();
  engine::Routine LoadTarget();
  void Update();
  void LoadSceneRet();
  void Abandon(const std::string& why);
  static void EnsureBridgeScene();

  std::shared_ptr<engine::AsyncOperation> m_asyncLoadOperation;
  engine::Action m_loadSceneCallback;
  float m_curLoadProcess = 0.0f;
  std::string m_curSceneName;
  bool m_isLoadingScene = false;
  bool m_polling = false;
  engine::Ref<engine::Behaviour> m_host;
  engine::Ref<engine::Behaviour> m_runningHost;
  engine::RoutineHandle m_routine;
};

}  // namespace tesmaru
