/*
 * Runs the settings screen: the music and sound switches, the agreement links, the appeal panel
 * and the logout. The switches live in the preferences, and every change goes through the store
 * first, then to the audio manager, then back to the buttons by a fresh read. Logout clears the
 * uuid, waits for TapTap in a routine and then loads the login scene. While that routine runs,
 * m_inLogoutState blocks both a second logout and the back button.
 */
#include "client/account/SettingView.h"

#include "client/account/AgreementLink.h"
#include "client/account/UserInfoManager.h"
#include "client/audio/AudioMgr.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapTapSdk.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, SettingView* view) {
  // An unset button is left without a handler, so a layout that lacks one still works.
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void SettingView::Bind(engine::FieldBinder<SettingView>& b) {
  b.Field("m_BackBtn", &SettingView::m_BackBtn)
      .Field("m_UserAgreementBtn", &SettingView::m_UserAgreementBtn)
      .Field("m_PrivacyAgreementBtn", &SettingView::m_PrivacyAgreementBtn)
      .Field("m_AppealBtn", &SettingView::m_AppealBtn)
      .Field("m_LogoutBtn", &SettingView::m_LogoutBtn)
      .Field("m_AppealSureBtn", &SettingView::m_AppealSureBtn)
      .Field("m_AppealPanel", &SettingView::m_AppealPanel)
      .Field("m_MusicBtn", &SettingView::m_MusicBtn)
      .Field("m_SoundBtn", &SettingView::m_SoundBtn);
}

void SettingView::OnCreated() {
  BindClick<&SettingView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&SettingView::OnClickUserAgreementBtn>(m_UserAgreementBtn, this);
  BindClick<&SettingView::OnClickPrivacyAgreementBtn>(m_PrivacyAgreementBtn, this);
  BindClick<&SettingView::OnClickAppealBtn>(m_AppealBtn, this);
  BindClick<&SettingView::OnClickLogoutBtn>(m_LogoutBtn, this);
  BindClick<&SettingView::OnClickAppealSureBtn>(m_AppealSureBtn, this);
  BindClick<&SettingView::OnClickMusicBtn>(m_MusicBtn, this);
  BindClick<&SettingView::OnClickSoundBtn>(m_SoundBtn, this);
  // Sets the labels once at creation; BeginShow repeats it for each showing.
  RefreshSwitches();
}

void SettingView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  // Reads the store again on each showing, so a switch changed elsewhere while the view was hidden
  // appears correctly.
  RefreshSwitches();
}

namespace {

// A switch that was never stored reads as 1, so music and sound are on for a new player. Any value
// other than 0 counts as on.
bool SwitchOn(std::string_view key) { return engine::Prefs::Default().GetInt(key, 1) != 0; }

// Flips a stored switch; the new state, or the old one when the store refused the write.
bool FlipSwitch(std::string_view key) {
  // With nothing stored the switch is on, so the first flip gives false and writes 0; the next
  // reads 0 and writes 1. If the first write is refused, !on returns true, the state that still
  // holds.
  const bool on = !SwitchOn(key);
  if (!engine::Prefs::Default().SetInt(key, on ? 1 : 0)) {
    engine::Log::Error("SettingView: cannot store " + std::string(key));
    return !on;
  }
  return on;
}

void ShowSwitch(const engine::Ref<engine::GameObject>& button, const char* name, bool on) {
  if (!button) return;
  // Label and image are looked up separately, so a button with only one of them still shows its
  // state there.
  if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true)) {
    label->text = std::string(name) + (on ? "：开" : "：关");
  }
  if (engine::Image* image = button->GetComponent<engine::Image>()) {
    // A switched-off button is greyed out; its label still says which way it is.
    image->color = on ? engine::Color::White() : engine::Color{0.55f, 0.55f, 0.55f, 1.0f};
    // Marks the image for redrawing after its colour field was written directly.
    image->SetVerticesDirty();
  }
}

}  // namespace

void SettingView::RefreshSwitches() {
  // Takes the state from the store and not from the click handler, so after a refused write the
  // button keeps showing the old setting.
  ShowSwitch(m_MusicBtn, "音乐", SwitchOn(PlayerPrefsConfig::kMusicSwitch));
  ShowSwitch(m_SoundBtn, "音效", SwitchOn(PlayerPrefsConfig::kSoundSwitch));
}

void SettingView::OnClickMusicBtn(engine::GameObject*, engine::PointerEventData&) {
  const bool on = FlipSwitch(PlayerPrefsConfig::kMusicSwitch);
  // The volume follows the state FlipSwitch returns, so sound and store agree even when the write
  // failed. Without an audio manager the choice is still stored.
  if (AudioMgr* audio = AudioMgr::instance()) audio->SetMusicVolum(on ? AudioMgr::kMusicVolume : 0.0f);
  RefreshSwitches();
}

void SettingView::OnClickSoundBtn(engine::GameObject*, engine::PointerEventData&) {
  const bool on = FlipSwitch(PlayerPrefsConfig::kSoundSwitch);
  // Works as the music switch does, but with its own key and volume, so either can be off while
  // the other plays.
  if (AudioMgr* audio = AudioMgr::instance()) audio->SetSoundVolum(on ? AudioMgr::kSoundVolume : 0.0f);
  RefreshSwitches();
}

void SettingView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) {
  // Hiding the view would stop the logout routine half-way and leave the player signed
  // out of TapTap yet still in the game scene, with no way to finish the logout.
  if (m_inLogoutState) return;
  HideView();
}

void SettingView::OnClickUserAgreementBtn(engine::GameObject*, engine::PointerEventData&) {
  AgreementLink::Open(*this, UserInfoManager::instance().userAgreementUrl);
}

void SettingView::OnClickPrivacyAgreementBtn(engine::GameObject*, engine::PointerEventData&) {
  AgreementLink::Open(*this, UserInfoManager::instance().privacyAgreementUrl);
}

void SettingView::OnClickAppealBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_AppealPanel) m_AppealPanel->SetActive(true);
}

void SettingView::OnClickAppealSureBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_AppealPanel) m_AppealPanel->SetActive(false);
}

void SettingView::OnClickLogoutBtn(engine::GameObject*, engine::PointerEventData&) {
  // The uuid is cleared before the TapTap logout starts, so the local account is dropped even if
  // that logout later fails.
  UserInfoManager::instance().setUuid("");
  TapLoginOut();
}

void SettingView::TapLoginOut() {
  // Several presses during the wait start only one routine. The flag is set before StartRoutine so
  // that it already holds when the routine's first step runs.
  if (m_inLogoutState) return;
  m_inLogoutState = true;
  StartRoutine(WaitForTask());
}

engine::Routine SettingView::WaitForTask() {
  std::shared_ptr<sdk::TapTapSdk::LogoutTask> task = sdk::TapTapSdk::Get().Logout();
  while (task && !task->isDone()) co_await engine::WaitForEndOfFrame{};
  // A failed logout is only logged; the player still returns to the login scene and is not held in
  // the game.
  if (task && !task->IsCompleted()) engine::Log::Warning("SettingView: TapTap logout did not succeed: " + task->error());
  SceneLoadManager::instance().Load("Login");
  // The flag is released only after the scene load has been requested, so the back button stays
  // blocked through the whole wait.
  m_inLogoutState = false;
  // The anti-addiction session ends on every path, including a null or failed TapTap task.
  sdk::AntiAddictionKit::Get().Logout();
}

}  // namespace tesmaru
