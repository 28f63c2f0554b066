#pragma once
// The entry object of the game: the component of the "Start" scene that lives for the
// whole run. When it loads it survives scene changes, writes the default preferences,
// seeds the random generator and creates the managers in their fixed order; every frame it
// drives UpdateMgr's three pumps. Plain managers host their routines on it.
#include <string_view>

#include "client/core/InitApp.h"
#include "client/core/TypeName.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace tesmaru {

class Client : public engine::Behaviour {
 public:
  static constexpr std::string_view kLoadingViewPath = "UI/View/LoadingView/LoadingUIRoot";

  // The entry object; none before it has loaded.
  static Client* instance();

  // Seeds engine::Random with the local time in whole seconds since 0001-01-01 (low 32
  // bits), then writes each missing default preference: MusicSwitch 1, SoundSwitch 1,
  // CurLevel 1, CurTplId 0, WechatOpenId "", Uuid "". Stored values are kept.
  void InitGameSetting();
  // Creates and initialises the managers, in order.
  void InitManager();
  virtual void Init();

  // The T on the entry object or on one of its active descendants; when there is none, a
  // new child object named after T (e.g. "AudioMgr") carrying a new T.
  template <typename T>
  T* CreateLink() {
    if (T* existing = gameObject()->GetComponentInChildren<T>(false)) return existing;
    engine::GameObject* child = engine::GameObject::Create(TypeName<T>(), transform());
    return child->AddComponent<T>();
  }

  // Runs the start-up sequence again; the entry object itself runs it once, on its first
  // activation.
  void StartApp() { m_InitApp.Play(); }
  // Asks the engine to quit the application.
  void ExitGame();

  // Instantiates the loading screen (kLoadingViewPath) and moves it to x = -10000.
  void CreateLoadingView();

  // The engine's late-bound atlas request: passes the atlas "Common/Atlas/" + tag from the
  // bundles, or none, to `callback` at once. Registered while this object is enabled.
  void RequestAtlas(std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback);

  // The tip shown when the preference store cannot save the player's progress.
  static constexpr std::string_view kSaveFailedTip = "游戏进度无法保存，请检查存储空间和文件权限";

  // The system paused or resumed the application: nothing to do.
  void OnEnterForeground() {}
  void OnEnterBackground() {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCreated() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroyed() override;
  void OnApplicationPause(bool paused) override { (void)paused; }

 private:
  void ShowSaveFailure();

  static inline engine::Ref<Client> s_instance;
  int m_atlasRequestHandler = 0;
  bool m_saveFailureToShow = false;
  InitApp m_InitApp;
};

}  // namespace tesmaru
