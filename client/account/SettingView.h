#pragma once
// The settings view: music and sound on/off (stored in the preferences, applied at once),
// the two agreement pages in the system browser, an appeal notice in a panel of its own,
// and logout — out of TapTap and the anti-addiction kit, the stored uuid
// forgotten so the next start does not log in by itself, and back to the login scene.
#include <memory>

#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class SettingView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<SettingView>& b);

  ViewType viewType() const override { return ViewType::SettingView; }

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickUserAgreementBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickPrivacyAgreementBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickAppealBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickAppealSureBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickLogoutBtn(engine::GameObject* go, engine::PointerEventData& data);
  // Turn the music / the sounds on or off: the switch is stored ("MusicSwitch",
  // "SoundSwitch") and the audio manager's volume follows at once.
  void OnClickMusicBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickSoundBtn(engine::GameObject* go, engine::PointerEventData& data);
  // The labels "音乐：开" / "音乐：关" (and the same for 音效) and the buttons' colour, from
  // the stored switches.
  void RefreshSwitches();

  // Starts the logout routine unless one is under way.
  void TapLoginOut();
  bool inLogoutState() const { return m_inLogoutState; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_UserAgreementBtn;
  engine::Ref<engine::GameObject> m_PrivacyAgreementBtn;
  engine::Ref<engine::GameObject> m_AppealBtn;
  engine::Ref<engine::GameObject> m_LogoutBtn;
  engine::Ref<engine::GameObject> m_AppealSureBtn;
  engine::Ref<engine::GameObject> m_AppealPanel;
  engine::Ref<engine::GameObject> m_MusicBtn;
  engine::Ref<engine::GameObject> m_SoundBtn;

 protected:
  void OnCreated() override;
  void BeginShow(const Args& args) override;

 private:
  // Waits, checking at the end of every frame, for the TapTap logout to finish (whatever
  // its outcome), then loads the login scene and logs out of the anti-addiction kit.
  engine::Routine WaitForTask();

  bool m_inLogoutState = false;
};

}  // namespace tesmaru
