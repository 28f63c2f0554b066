#pragma once
// Presents what ScreenManager asks for: tips, boxes, only-sure boxes, the video-enter box
// and the lock screen. It sits on a UI object that survives scene changes and listens to
// the "Msg.NoticeMsg." messages. Every kind of window comes from its own template and is
// recycled through its own pool: a window is either on screen (active, in its kind's list)
// or idle (inactive, in its pool); only CleanPool destroys idle ones.
//
// The lock screen is the object's first child, so tips and boxes draw above it. Each lock
// hides the busy "Circle" and shows it again only after kCircleDelaySeconds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/MessageManager.h"
#include "client/ui/ConfirmStruct.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"

namespace engine {
class Scene;
}

namespace tesmaru {

class WindowTips;
class WindowBoxs;
class WindowOnlySureBoxs;
class VideoEnterBox;

class NoticeMessage : public engine::Behaviour {
 public:
  enum class WindowDialog : int { WindowTips = 0, WindowBox = 1, WindowOnlySureBox = 2, WindowVideoEnterBox = 3 };

  static constexpr std::string_view kTipPath = "UI/View/NoticeView/WindowsTips";
  static constexpr std::string_view kBoxPath = "UI/View/NoticeView/WindowsBoxs";
  static constexpr std::string_view kOnlySureBoxPath = "UI/View/NoticeView/WindowsOnlySureBoxs";
  static constexpr std::string_view kVideoEnterBox = "UI/View/NoticeView/WindowsEnterBoxs";
  static constexpr std::string_view kLockScreenPath = "UI/View/NoticeView/LockScreen";
  static constexpr float kCircleDelaySeconds = 0.5f;
  // Canvas order of the object CreateNoticeRoot makes: above every view.
  static constexpr int kSortingOrder = 100;

  static void Bind(engine::FieldBinder<NoticeMessage>& b);

  // A full-screen canvas object "NoticeRoot" with "TipRoot" and "BoxRoot" children,
  // carrying a NoticeMessage, as a root of `scene` (the active scene when null); for
  // scenes that build the notice layer in code.
  static NoticeMessage* CreateNoticeRoot(engine::Scene* scene = nullptr);

  // Message handlers.
  void OnShowWindowTipsMsg(const MessageManager::Payload& objs);
  void ShowLockScreen(const MessageManager::Payload& objs);
  void HideLockScreen(const MessageManager::Payload& objs);
  void CleanPool(const MessageManager::Payload& objs);

  void OnWindowTipsMoveEnd(WindowTips* tip);
  void OnWindowBoxsClose(WindowBoxs* box);
  void OnWindowSureBoxsClose(WindowOnlySureBoxs* box);
  void OnWindowVideoBoxsClose(VideoEnterBox* box);

  std::shared_ptr<engine::TemplateAsset> m_TipTemplet;
  std::shared_ptr<engine::TemplateAsset> m_BoxTemplet;
  std::shared_ptr<engine::TemplateAsset> m_SureBoxTemplet;
  std::shared_ptr<engine::TemplateAsset> m_VideoEnterTemplet;
  engine::Ref<engine::GameObject> m_LockScreen;
  bool m_OnlySureBoxForce = true;
  engine::Ref<engine::Transform> m_TipRoot;
  engine::Ref<engine::Transform> m_BoxRoot;

  std::vector<engine::Ref<WindowTips>> m_WindowTipsList;
  std::vector<engine::Ref<engine::GameObject>> m_RemainTipsList;
  std::vector<engine::Ref<WindowBoxs>> m_WindowBoxsList;
  std::vector<engine::Ref<engine::GameObject>> m_RemainBoxsList;
  std::vector<engine::Ref<WindowOnlySureBoxs>> m_WindowSureBoxsList;
  std::vector<engine::Ref<engine::GameObject>> m_RemainSureBoxsList;
  std::vector<engine::Ref<VideoEnterBox>> m_VideoEnterBoxsList;
  std::vector<engine::Ref<engine::GameObject>> m_RemainVideoBoxsList;

  engine::Action m_WindowBoxSureAction;
  engine::Action m_WindowBoxCancelAction;
  engine::RoutineHandle m_CircleEnumerator;
  engine::Ref<engine::GameObject> m_circleObj;

 protected:
  void Awake() override;
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void ShowWindowTips(const ConfirmStruct& s, bool isRemain);
  void ShowWindowBoxs(const ConfirmStruct& confirmStruct, const engine::Action& sure, const engine::Action& cancel);
  void ShowOnlySureBoxs(const ConfirmStruct& confirmStruct);
  void ShowVideoEnterBox(const std::string& defaultId, const engine::Delegate<void(std::string)>& callBack);
  engine::Routine DelayShowCircle();
  void StopCircleRoutine();
  engine::Transform* BoxParent();
  // An idle window from `pool` brought to the front, or a new instance of `tpl` under
  // `parent`; null (logged) when neither gives a T.
  template <typename T>
  T* TakeWindow(std::vector<engine::Ref<engine::GameObject>>& pool,
                const std::shared_ptr<engine::TemplateAsset>& tpl, engine::Transform* parent);
  // The on-screen window of `list` showing `content`, brought to the front, else a new one
  // appended to `list`.
  template <typename T>
  T* TakeMatchingWindow(std::vector<engine::Ref<T>>& list, std::vector<engine::Ref<engine::GameObject>>& pool,
                        const std::shared_ptr<engine::TemplateAsset>& tpl, const std::string& content);
  template <typename T>
  void ReturnToPool(T* window, std::vector<engine::Ref<T>>& list, std::vector<engine::Ref<engine::GameObject>>& pool);
};

}  // namespace tesmaru
