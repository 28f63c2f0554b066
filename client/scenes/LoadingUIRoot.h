#pragma once
// The loading screen: a panel with a progress bar and a tip line, instantiated once at
// start from "UI/View/LoadingView/LoadingUIRoot" and kept across scene changes. It follows
// the "msg.LoadingMsg." messages: shows itself on StartLoading, glides the bar over one
// second to every new progress value (never below 0.1), and on EndLoading glides to full
// and hides the panel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/MessageManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Slider;
class Text;
class Tween;
}  // namespace engine

namespace tesmaru {

class LoadingUIRoot : public engine::Behaviour {
 public:
  enum class State : int { Invalid = -1, Start = 0, Lock = 1, End = 2 };

  // The bar never shows less.
  static constexpr float kDefaultValue = 0.1f;
  // Tip rotation period, seconds.
  static constexpr float kWaitTime = 5.0f;
  // How long the bar takes to reach a new value.
  static constexpr float kGlideSeconds = 1.0f;

  static void Bind(engine::FieldBinder<LoadingUIRoot>& b);
  // Whether a loading screen is up (its panel shown): nothing may be drawn over it.
  static bool Showing();

  // Set by the template.
  engine::Ref<engine::Text> m_TipText;
  engine::Ref<engine::Slider> m_LoadingProcesser;
  engine::Ref<engine::GameObject> m_InfoObj;
  // Tip texts to rotate; nothing fills it, so the tip line keeps the template's text.
  std::vector<std::string> m_LoadTextList;
  // Index of the next tip, kept across showings.
  static inline int sShowTextIndex = 0;

  // Message handlers.
  void StartLoading(const MessageManager::Payload& objs);
  void UpdateProcess(const MessageManager::Payload& objs);
  void EndLoading(const MessageManager::Payload& objs);
  void LockAutoUpdate(const MessageManager::Payload& objs);
  void UnLockAutoUpdate(const MessageManager::Payload& objs);
  void ChangeLanguage(const MessageManager::Payload& objs);

  // Starts a one-second glide of the bar to the latest progress unless it is already
  // heading there; `callback` runs when the glide completes.
  void UpdateProcessDisplay(std::function<void()> callback = {});
  // Hides the panel (if shown) and puts the bar back to 0.1.
  void RecoverLoadingUI();
  void ShowLoadingTips();
  // Does nothing: the tip line shows what the template holds.
  void ShowTipsInfo() {}

  State state() const { return m_State; }
  float targetValue() const { return m_TargetValue; }
  float curProcess() const { return m_CurProcess; }
  // The bar's value now (0 without a bar).
  float barValue() const;

 protected:
  // The loading screen survives every scene change, the ones it covers included.
  void Awake() override;
  void OnCreated() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void SetBarValue(float value);
  void StopGlide();
  engine::Routine ShowLoadingTipCorotine();

  float m_TargetValue = 0.0f;
  float m_CurProcess = 0.0f;
  State m_State = State::Invalid;
  State m_PreState = State::Invalid;
  std::shared_ptr<engine::Tween> m_StartLoadingTweener;
  bool m_registered = false;
};

}  // namespace tesmaru
