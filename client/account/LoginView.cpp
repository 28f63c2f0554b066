/*
 * Carries the player from the login button to the game scene in steps that span frames and
 * messages. A press with the agreements ticked starts GetCurrent, which stores the TapTap user's
 * id, nickname and avatar in this view and passes the id to the anti-addiction kit. The verdict
 * arrives separately, over the message bus, in CheckPlayerCanPlay, which reads those stored fields
 * again to build the tapLogin request. They must therefore be filled before the check starts. A
 * good answer is applied to UserInfoManager before EnterGame begins the scene change.
 */
#include "client/account/LoginView.h"

#include <nlohmann/json.hpp>

#include "client/account/FirstPopView.h"
#include "client/account/NativeSdkInterface.h"
#include "client/account/SdkCallback.h"
#include "client/account/AgreementLink.h"
#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/config/ConfigUtility.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/config/TiplangData.h"
#include "client/core/MsgType.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/AntiAddictionResult.h"
#include "sdk/taptap/TapTapSdk.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, LoginView* view) {
  // A button left unset in the scene is skipped, so the view still opens; that button simply gets
  // no handler from here.
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick = UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

MessageManager::Handler SdkLoginHandler(LoginView* view) {
  // Registration and removal both build their handler here, so the two always name the same method
  // on the same view.
  return MessageManager::Handler::Bind<&LoginView::OnSdkCallBackMsg>(view);
}

MessageManager::Handler AdditionCheckHandler(LoginView* view) {
  return MessageManager::Handler::Bind<&LoginView::CheckPlayerCanPlay>(view);
}

}  // namespace

void LoginView::Bind(engine::FieldBinder<LoginView>& b) {
  b.Field("m_WechatLoginBtn", &LoginView::m_WechatLoginBtn);
  b.Field("m_ReadAgreementBtn", &LoginView::m_ReadAgreementBtn);
  b.Field("m_CheckIcon", &LoginView::m_CheckIcon);
  b.Field("m_AgreementOneBtn", &LoginView::m_AgreementOneBtn);
  b.Field("m_AgreementTwoBtn", &LoginView::m_AgreementTwoBtn);
  b.Field("m_FirstPopView", &LoginView::m_FirstPopView);
}

void LoginView::Register(engine::ComponentRegistry& registry) {
  // Each name is tested first, so a repeated call, or a component registered elsewhere under that
  // name, does not lead to a second registration.
  if (!registry.Contains("LoginView")) registry.Register<LoginView>("LoginView");
  if (!registry.Contains("FirstPopView")) registry.Register<FirstPopView>("FirstPopView");
  if (!registry.Contains("SdkCallback")) {
    registry.Register<nativesdk::SdkCallback>("SdkCallback");
    // Tied to the component's own guard: the report names go to the dispatcher only in the call
    // that also registers SdkCallback.
    nativesdk::SdkCallback::RegisterReports();
  }
}

void LoginView::Awake() {
  MessageManager& bus = MessageManager::instance();
  // The handlers are bound to this view's address, so every registration made here needs its
  // matching removal in OnDestroyed; otherwise the bus would keep a handler to a view that no
  // longer exists.
  bus.RegisterActionByMsgType(MsgType::GlobalMsg::kSdkLoginCallBackMsg, SdkLoginHandler(this));
  bus.RegisterActionByMsgType(MsgType::GlobalMsg::kAdditionCheckMsg, AdditionCheckHandler(this));
}

void LoginView::OnCreated() {
  BindClick<&LoginView::OnClickWechatLoginBtn>(m_WechatLoginBtn, this);
  BindClick<&LoginView::OnClickReadAgreementBtn>(m_ReadAgreementBtn, this);
  BindClick<&LoginView::OnClickAgreementOneBtn>(m_AgreementOneBtn, this);
  BindClick<&LoginView::OnClickAgreementTwoBtn>(m_AgreementTwoBtn, this);
  // Runs after the buttons are bound, so a press already has its handler when the pop-up or the
  // unticked box is shown.
  InitView();
}

void LoginView::OnDestroyed() {
  MessageManager& bus = MessageManager::instance();
  bus.RemoveActionByMsgType(MsgType::GlobalMsg::kSdkLoginCallBackMsg, SdkLoginHandler(this));
  bus.RemoveActionByMsgType(MsgType::GlobalMsg::kAdditionCheckMsg, AdditionCheckHandler(this));
}

void LoginView::InitView() {
  engine::Prefs& prefs = engine::Prefs::Default();
  // A key that was never stored reads as 0 and counts as a first launch. Once 1 is stored, the
  // test 1 <= 0 fails and the pop-up stays away.
  if (prefs.GetInt(PlayerPrefsConfig::kFirstPopView, 0) <= 0) {
    // Stored at once: a player who quits without answering is not asked again.
    if (FirstPopView* pop = m_FirstPopView.get()) pop->ShowFirstPopView();
    prefs.SetInt(PlayerPrefsConfig::kFirstPopView, 1);
  }
  // Each new view starts unticked, whatever the player chose before; the tick is not stored in the
  // preferences.
  if (m_CheckIcon) m_CheckIcon->SetActive(false);
}

// The icon's active state is itself the record of consent, with no separate flag beside it.
// Without an icon the answer is false, so login cannot start from the button.
bool LoginView::agreementTicked() const { return m_CheckIcon && m_CheckIcon->activeSelf(); }

void LoginView::OnClickReadAgreementBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_CheckIcon) m_CheckIcon->SetActive(!m_CheckIcon->activeSelf());
}

void LoginView::OnClickAgreementOneBtn(engine::GameObject*, engine::PointerEventData&) {
  // The first link is the privacy agreement and the second the user agreement; keep this order in
  // step with the labels in the scene.
  AgreementLink::Open(*this, UserInfoManager::instance().privacyAgreementUrl);
}

void LoginView::OnClickAgreementTwoBtn(engine::GameObject*, engine::PointerEventData&) {
  AgreementLink::Open(*this, UserInfoManager::instance().userAgreementUrl);
}

void LoginView::OnClickWechatLoginBtn(engine::GameObject*, engine::PointerEventData&) {
  if (agreementTicked()) {
    // GetCurrent waits across frames, so it has to run as a routine; calling it like a plain
    // method would not carry it through its waits.
    StartRoutine(GetCurrent());
    return;
  }
  // Row 1 of the tip table holds the text shown when the box is unticked. A missing row gives a
  // tip with empty text instead of a null dereference.
  const TiplangData* tip = ConfigUtility::GetTiplangData(1);
  ScreenManager::instance().ShowTip(tip ? tip->glValue() : std::string(), false, true);
}

engine::Routine LoginView::GetCurrent() {
  // Holding the shared pointer in the routine keeps the task, and the user inside it, alive over
  // the waits and while the fields are copied.
  std::shared_ptr<sdk::TapTapSdk::UserTask> current = sdk::TapTapSdk::Get().GetCurrentUser();
  while (!current->isDone()) co_await engine::WaitForEndOfFrame();
  // A task can complete and still hold no user, which means nobody is cached. That case and a
  // failed lookup both lead to the interactive login.
  if (current->IsCompleted() && current->result()) {
    const sdk::TapUser& user = *current->result();
    m_tapObjectId = user.objectId;
    m_nickName = user.Field("nickname");
    m_avatarUrl = user.Field("avatar");
  } else {
    // Awaiting the nested routine matters: the id below may only be read once the fresh login has
    // stored it or given up.
    co_await StartWaitForTask();
  }
  // With no id stored there is nobody to check, and the flow stops until the next press.
  if (!m_tapObjectId.empty()) StartCheck(m_tapObjectId);
}

engine::Routine LoginView::StartWaitForTask() {
  std::shared_ptr<sdk::TapTapSdk::LoginTask> login = sdk::TapTapSdk::Get().LoginWithTapTap();
  while (!login->isDone()) co_await engine::WaitForEndOfFrame();
  // Done only means finished; a cancelled or failed task also ends the wait above. The result may
  // be read only after this test, and both failure branches leave the stored fields as they were.
  if (!login->IsCompleted()) {
    // The player hears why nothing happened and may press the login button again.
    if (login->IsCanceled()) {
      engine::Log::Info("TapTap login cancelled");
      ScreenManager::instance().ShowTip(std::string(kLoginCancelledTip), false, true);
    } else {
      engine::Log::Warning("TapTap login failed: " + login->error());
      ScreenManager::instance().ShowTip(std::string(kLoginFailedTip), false, true);
    }
    co_return;
  }
  const sdk::TapUser& user = login->result();
  m_tapObjectId = user.objectId;
  m_nickName = user.Field("nickname");
  m_avatarUrl = user.Field("avatar");
  engine::Log::Info("Login success: " + m_avatarUrl + " ObjectID: " + m_tapObjectId);
}

void LoginView::StartCheck(const std::string& userIdentifier) {
  // No verdict is returned here. The flow resumes in CheckPlayerCanPlay when kAdditionCheckMsg
  // arrives.
  sdk::AntiAddictionKit::Get().StartupWithTapTap(userIdentifier);
}

void LoginView::CheckPlayerCanPlay(const MessageManager::Payload& objs) {
  if (objs.empty()) return;
  // The pointer form of any_cast gives null for another type instead of throwing, so a payload of
  // the wrong shape is ignored.
  const auto* result = std::any_cast<sdk::AntiAddictionResult>(&objs[0]);
  if (!result) return;
  switch (result->code) {
    case sdk::AntiAddictionResult::kLoginSuccess:
    case sdk::AntiAddictionResult::kMinorAllowed:
      engine::Log::Info("玩家登录后判断当前玩家可以进行游戏");
      // The message carries only the verdict, so the identity comes from the fields the login
      // routine stored earlier.
      WechatOpenIdLogin(m_tapObjectId, m_avatarUrl, m_nickName);
      break;
    case sdk::AntiAddictionResult::kPeriodRestrict:
      ScreenManager::instance().ShowTip(result->description(), false, true);
      break;
    case sdk::AntiAddictionResult::kRealNameStop:
      // Starts the check again for the same id, so the player stays in the check and does not
      // reach tapLogin on this verdict.
      StartCheck(m_tapObjectId);
      break;
    default:
      break;
  }
}

void LoginView::OnSdkCallBackMsg(const MessageManager::Payload& objs) {
  // SdkCallback sends exactly two items, a bool and a std::string. The casts below need those
  // exact types, so a change on either side must be made on both.
  if (objs.size() < 2) return;
  const bool* success = std::any_cast<bool>(&objs[0]);
  if (!success) return;
  if (!*success) {
    ScreenManager::instance().ShowTip("Login failed!!", false, true);
    return;
  }
  // Only stores the id; this path starts neither the check nor the tapLogin request.
  if (const auto* value = std::any_cast<std::string>(&objs[1])) UserInfoManager::instance().setWechatOpenId(*value);
}

std::string LoginView::GetImei() {
  std::string imei = sdk::AdSdk::Get().GetImei();
  // Logs the length only, so the identifier itself does not appear in the log; GetOaid does the
  // same.
  engine::Log::Info("GetImei: " + std::to_string(imei.size()) + " characters");
  return imei;
}

std::string LoginView::GetOaid() {
  std::string oaid = sdk::AdSdk::Get().GetOaid();
  engine::Log::Info("GetOaid: " + std::to_string(oaid.size()) + " characters");
  return oaid;
}

std::string LoginView::GetAndroidId() {
  std::string id = nativesdk::NativeSdkInterface::gameId();
  engine::Log::Info("GetAndroidId: " + std::to_string(id.size()) + " characters");
  return id;
}

void LoginView::WechatOpenIdLogin(const std::string& objectId, const std::string& avatarStr,
                                  const std::string& nickName) {
  std::shared_ptr<ProtocolBase> protocol = ProtocolBase::Create();
  protocol->Url = Config::GameUrl() + "login/tapLogin";
  protocol->AddField("imei", GetImei());
  protocol->AddField("oaid", GetOaid());
  protocol->AddField("androidid", GetAndroidId());
  protocol->AddField("objectId", objectId);
  protocol->AddField("avater", avatarStr);
  protocol->AddField("nickname", nickName);
  // The answer may come after this view has gone (a return to login): the handler then
  // does nothing.
  engine::Ref<LoginView> self;
  self = this;
  // The callable owns a copy of the Ref and not a bare pointer, which is what lets it notice that
  // the view has gone.
  protocol->AddResultHandler(ProtocolResultHandler::FromCallable(
      [self](const std::string& error, const std::string& result, ProtocolBase& sent) {
        if (LoginView* view = self.get()) view->WechatOpenIdLoginResultHander(error, result, sent);
      },
      "LoginView.WechatOpenIdLoginResultHander"));
  protocol->Send();
}

void LoginView::WechatOpenIdLoginResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  nlohmann::json answer;
  // A refused or unreadable answer ends here, before any account data changes or the scene is
  // left.
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  user.ApplyLoginResult(answer);
  // Set after ApplyLoginResult, so a uuid in the answer has the last word. If it is absent or not
  // a string, no uuid is set here.
  if (auto it = answer.find("uuid"); it != answer.end() && it->is_string()) user.setUuid(it->get<std::string>());
  EnterGame();
}

void LoginView::EnterGame() {
  // The loading message goes out before the scene load is requested, so its listeners hear of the
  // change before it begins.
  MessageManager::Dispatch(MsgType::LoadingMsg::StarLoading);
  sdk::AdSdk::Get().SetUserSegment("");
  GotoGameScene();
  sdk::AntiAddictionKit::Get().EnterGame();
}

void LoginView::GotoGameScene() {
  SceneLoadManager::instance().Load(Config::kGameSceneName, engine::Action::FromCallable(&LoginView::LoadGameSceneCallBack));
}

void LoginView::LoadGameSceneCallBack() { SceneLoadManager::instance().AddLoadProcess(1.0f); }

}  // namespace tesmaru
