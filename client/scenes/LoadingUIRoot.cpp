/*
 * Turns loading messages into the motion of one progress bar. A progress message only records the
 * value; Update then compares it with the target of the running glide and starts a new glide when
 * they differ. The end message takes over from Update, runs a last glide to full and hides the
 * panel from its completion callback. One tween drives the bar at a time, so a new glide, a
 * restart or the teardown stops the previous one first.
 */
#include "client/scenes/LoadingUIRoot.h"

#include <any>

#include "client/core/MsgType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

using Handler = MessageManager::Handler;

// Progress arrives as a float; a double or an int from a looser sender is read as well.
bool ReadProgress(const std::any& value, float& out) {
  // The pointer form of any_cast matches the exact stored type and gives null otherwise, so a
  // wrong type falls through instead of throwing; `out` is then left untouched.
  if (const auto* f = std::any_cast<float>(&value)) out = *f;
  else if (const auto* d = std::any_cast<double>(&value)) out = static_cast<float>(*d);
  else if (const auto* i = std::any_cast<int>(&value)) out = static_cast<float>(*i);
  else return false;
  return true;
}

}  // namespace

bool LoadingUIRoot::Showing() {
  for (LoadingUIRoot* loading : engine::Object::FindObjectsOfType<LoadingUIRoot>(false)) {
    if (loading->m_InfoObj && loading->m_InfoObj->activeInHierarchy()) return true;
  }
  return false;
}

void LoadingUIRoot::Bind(engine::FieldBinder<LoadingUIRoot>& b) {
  b.Field("m_TipText", &LoadingUIRoot::m_TipText)
      .Field("m_LoadingProcesser", &LoadingUIRoot::m_LoadingProcesser)
      .Field("m_InfoObj", &LoadingUIRoot::m_InfoObj)
      .Field("m_LoadTextList", &LoadingUIRoot::m_LoadTextList);
}

void LoadingUIRoot::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void LoadingUIRoot::OnCreated() {
  MessageManager& bus = MessageManager::instance();
  bus.RegisterActionByMsgType(MsgType::LoadingMsg::StarLoading, Handler::Bind<&LoadingUIRoot::StartLoading>(this));
  bus.RegisterActionByMsgType(MsgType::LoadingMsg::UpdateProcess, Handler::Bind<&LoadingUIRoot::UpdateProcess>(this));
  bus.RegisterActionByMsgType(MsgType::LoadingMsg::EndLoading, Handler::Bind<&LoadingUIRoot::EndLoading>(this));
  bus.RegisterActionByMsgType(MsgType::LoadingMsg::LockAutoUpdate, Handler::Bind<&LoadingUIRoot::LockAutoUpdate>(this));
  bus.RegisterActionByMsgType(MsgType::LoadingMsg::UnLockAutoUpdate,
                              Handler::Bind<&LoadingUIRoot::UnLockAutoUpdate>(this));
  bus.RegisterActionByMsgType(MsgType::GlobalMsg::ChangeLanguage, Handler::Bind<&LoadingUIRoot::ChangeLanguage>(this));
  m_registered = true;
}

void LoadingUIRoot::OnDestroyed() {
  StopGlide();
  if (!m_registered) return;
  MessageManager& bus = MessageManager::instance();
  // Removal builds the same method and object pairs as OnCreated; a message added there needs its
  // line here, or the bus would keep a handler to a destroyed object.
  bus.RemoveActionByMsgType(MsgType::LoadingMsg::StarLoading, Handler::Bind<&LoadingUIRoot::StartLoading>(this));
  bus.RemoveActionByMsgType(MsgType::LoadingMsg::UpdateProcess, Handler::Bind<&LoadingUIRoot::UpdateProcess>(this));
  bus.RemoveActionByMsgType(MsgType::LoadingMsg::EndLoading, Handler::Bind<&LoadingUIRoot::EndLoading>(this));
  bus.RemoveActionByMsgType(MsgType::LoadingMsg::LockAutoUpdate, Handler::Bind<&LoadingUIRoot::LockAutoUpdate>(this));
  bus.RemoveActionByMsgType(MsgType::LoadingMsg::UnLockAutoUpdate,
                            Handler::Bind<&LoadingUIRoot::UnLockAutoUpdate>(this));
  bus.RemoveActionByMsgType(MsgType::GlobalMsg::ChangeLanguage, Handler::Bind<&LoadingUIRoot::ChangeLanguage>(this));
  m_registered = false;
}

float LoadingUIRoot::barValue() const { return m_LoadingProcesser ? m_LoadingProcesser->value : 0.0f; }

void LoadingUIRoot::SetBarValue(float value) {
  if (m_LoadingProcesser) m_LoadingProcesser->SetValueWithoutNotify(value);
}

void LoadingUIRoot::StopGlide() {
  if (m_StartLoadingTweener) m_StartLoadingTweener->Kill();
  m_StartLoadingTweener.reset();
}

void LoadingUIRoot::StartLoading(const MessageManager::Payload&) {
  // A scene change that starts while the last one's end still glides to full: that glide
  // (which would hide the panel when it completes) stops, and the bar starts again.
  StopGlide();
  // Equal values keep Update idle until the first nonzero progress arrives, so the bar rests at
  // 0.1.
  m_CurProcess = 0.0f;
  m_TargetValue = 0.0f;
  if (m_InfoObj) m_InfoObj->SetActive(true);
  SetBarValue(kDefaultValue);
  m_State = State::Start;
}

void LoadingUIRoot::UpdateProcess(const MessageManager::Payload& objs) {
  float progress = 0.0f;
  // A rejected message leaves the last progress in force.
  if (objs.empty() || !ReadProgress(objs[0], progress)) {
    engine::Log::Error("LoadingUIRoot: msg.LoadingMsg.UpdateProcess without a progress value");
    return;
  }
  m_CurProcess = progress;
}

void LoadingUIRoot::Update() {
  if (m_State == State::Start || m_State == State::Lock) UpdateProcessDisplay();
}

void LoadingUIRoot::UpdateProcessDisplay(std::function<void()> callback) {
  if (m_TargetValue == m_CurProcess) return;
  StopGlide();
  m_TargetValue = m_CurProcess;
  // m_CurProcess is raised as well: with progress 0.05 and a target of 0.1 the two would differ on
  // every frame, and Update would restart the glide each time.
  if (m_TargetValue < kDefaultValue) {
    m_TargetValue = kDefaultValue;
    m_CurProcess = kDefaultValue;
  }
  engine::Ref<LoadingUIRoot> self(this);
  m_StartLoadingTweener = engine::Tweens::To([self] { return self ? self->barValue() : 0.0f; },
                                             [self](float v) {
                                               if (self) self->SetBarValue(v);
                                             },
                                             m_TargetValue, kGlideSeconds, this);
  if (callback) m_StartLoadingTweener->OnComplete(std::move(callback));
}

void LoadingUIRoot::EndLoading(const MessageManager::Payload&) {
  // Also ends the tip loop, which has no exit of its own once it has texts.
  StopAllRoutines();
  m_State = State::End;
  StopGlide();
  // Clears the old target so the equality test cannot swallow the last glide: had progress 1
  // already arrived with the bar still at 0.7, UpdateProcessDisplay would return at once and never
  // run the callback that hides the panel.
  m_TargetValue = 0.0f;
  if (barValue() >= 1.0f) {
    RecoverLoadingUI();
    return;
  }
  m_CurProcess = 1.0f;
  engine::Ref<LoadingUIRoot> self(this);
  UpdateProcessDisplay([self] {
    if (self) self->RecoverLoadingUI();
  });
}

void LoadingUIRoot::RecoverLoadingUI() {
  if (!m_InfoObj || !m_InfoObj->activeSelf()) return;
  m_CurProcess = 0.0f;
  SetBarValue(kDefaultValue);
  m_InfoObj->SetActive(false);
}

void LoadingUIRoot::LockAutoUpdate(const MessageManager::Payload&) {
  StopAllRoutines();
  m_PreState = m_State;
  m_State = State::Lock;
}

void LoadingUIRoot::UnLockAutoUpdate(const MessageManager::Payload&) {
  // An EndLoading received during the lock has set State::End, which must stay; restoring
  // m_PreState then would let Update move the bar again.
  if (m_State == State::Lock) m_State = m_PreState;
}

void LoadingUIRoot::ChangeLanguage(const MessageManager::Payload&) {}

void LoadingUIRoot::ShowLoadingTips() { StartRoutine(ShowLoadingTipCorotine()); }

engine::Routine LoadingUIRoot::ShowLoadingTipCorotine() {
  const int n = static_cast<int>(m_LoadTextList.size());
  // An empty list must leave here, since the index is taken modulo n: with 3 tips, index 4 shows
  // entry 1.
  if (n == 0) co_return;
  for (;;) {
    if (m_TipText) m_TipText->text = m_LoadTextList[static_cast<std::size_t>(sShowTextIndex % n)];
    ++sShowTextIndex;
    co_await engine::WaitForSeconds(kWaitTime);
  }
}

}  // namespace tesmaru
