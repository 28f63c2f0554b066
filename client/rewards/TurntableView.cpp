#include "client/rewards/TurntableView.h"

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/config/ConfigUtility.h"
#include "client/config/TiplangData.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/game/GameAdvertiser.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/LuckyDrawProtocol.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, TurntableView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

// A member's text: strings as they are, other values in their JSON form.
std::string TextOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::string();
  return value.dump();
}

// An integer member, also when the server sends it as decimal text.
bool IntOf(const nlohmann::json& answer, const char* key, int& out) {
  const auto it = answer.find(key);
  if (it == answer.end()) return false;
  if (it->is_number()) {
    out = it->get<int>();
    return true;
  }
  if (it->is_string()) {
    try {
      std::size_t used = 0;
      const std::string text = it->get<std::string>();
      const int value = std::stoi(text, &used);
      if (used != text.size()) return false;
      out = value;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

}  // namespace

TurntableView::AngleRange TurntableView::AngleRangeFor(int addMoney) {
  if (addMoney <= 500) return {100, 200};
  if (addMoney < 2000) return {38, 95};
  return {270, 390};
}

int TurntableView::ChooseAngle(int addMoney) {
  const AngleRange range = AngleRangeFor(addMoney);
  return engine::Random::Range(range.min, range.max + 1);
}

void TurntableView::Bind(engine::FieldBinder<TurntableView>& b) {
  b.Field("m_BackBtn", &TurntableView::m_BackBtn)
      .Field("m_RewardBtn", &TurntableView::m_RewardBtn)
      .Field("m_PointerTran", &TurntableView::m_PointerTran)
      .Field("m_TurntableNumText", &TurntableView::m_TurntableNumText);
}

void TurntableView::OnCreated() {
  BindClick<&TurntableView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&TurntableView::OnClickRewardBtn>(m_RewardBtn, this);
}

void TurntableView::OnDestroyed() {
  if (m_spin) m_spin->Kill();
  m_spin.reset();
}

void TurntableView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  InitView();
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) {
    GameAdvertiser::TryPlayPreLoadAd(PangleAdType::PAT_BANNER, user.bannerAdId);
  }
}

void TurntableView::HideView() {
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) GameAdvertiser::CloseBanner();
  ViewBase::HideView();
}

void TurntableView::InitView() {
  if (m_PointerTran) m_PointerTran->SetLocalEulerAngles({0, 0, 0});
  SetCounterLabel(UserInfoManager::instance().turntableNum);
}

void TurntableView::SetCounterLabel(int value) {
  if (m_TurntableNumText) m_TurntableNumText->text = std::to_string(value);
}

void TurntableView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_Turntabling) return;
  HideView();
}

void TurntableView::OnClickRewardBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_Turntabling) return;
  if (UserInfoManager::instance().turntableNum <= 0) {
    const TiplangData* tip = ConfigUtility::GetTiplangData(10);
    ScreenManager::instance().ShowTip(tip ? tip->glValue() : std::string(), false, true);
    return;
  }
  RequestLuckDraw();
  ShowFullAd();
}

void TurntableView::RequestLuckDraw() {
  LuckyDrawProtocol::Make(ProtocolResultHandler::Bind<&TurntableView::RequestLuckDrawResultHander>(this))->Send();
}

void TurntableView::ShowFullAd() {
  const UserInfoManager& user = UserInfoManager::instance();
  const PangleAdType type =
      user.isFullScreenAdReady ? PangleAdType::PAT_FULLSCREEN_DIRECTSHOW : PangleAdType::PAT_FULLSCREEN;
  GameAdvertiser::PlayAdByType(type, PangleVideoCallBack(), user.fullvideoId);
}

void TurntableView::RequestLuckDrawResultHander(const std::string& error, const std::string& result,
                                                ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  user.videoKey = TextOf(answer.value("videoKey", nlohmann::json()));
  const auto videoKey2 = answer.find("videoKey2");
  if (videoKey2 == answer.end() || videoKey2->is_null()) {
    engine::Log::Info("RequestPlayAdResultHander ---- No Video Key");
    return;
  }
  user.videoMid = TextOf(*videoKey2);
  int luckTime = user.turntableNum;
  if (IntOf(answer, "luckTime", luckTime)) {
    user.turntableNum = luckTime;
  } else {
    engine::Log::Warning("TurntableView: draw answer without a readable luckTime");
  }
  SetCounterLabel(user.turntableNum);
  ScreenManager::instance().Lock(true);
  user.isPlayAd = true;
  GameAdvertiser::PlayAdByType(
      PangleAdType::PAT_REWARDAD,
      [self = engine::Ref<TurntableView>(this)](AdCompleteType curType, const std::string& message) {
        if (self) {
          self->OnAdShowCallBack(curType, message);
        } else {
          // The wheel is gone with its scene; the lock and the flag are still released.
          ScreenManager::instance().UnLock();
          UserInfoManager::instance().isPlayAd = false;
        }
      },
      user.videoMid);
}

void TurntableView::OnAdShowCallBack(AdCompleteType curType, const std::string& message) {
  ScreenManager::instance().UnLock();
  UserInfoManager::instance().isPlayAd = false;
  if (curType == AdCompleteType::ACT_FAILED) return;
  RequestCloseAd(message, "");
}

void TurntableView::RequestCloseAd(const std::string& clientAdId, const std::string& clientTime) {
  const UserInfoManager& user = UserInfoManager::instance();
  auto protocol = ProtocolBase::Create();
  protocol->Url = Config::GameUrl() + "ad/videoComplete";
  protocol->AddField("token", user.token);
  protocol->AddField("videoKey", user.videoKey);
  protocol->AddField("videoKey2", user.videoMid);
  protocol->AddField("clientAdId", clientAdId);
  protocol->AddField("clientTime", clientTime);
  protocol->AddResultHandler(ProtocolResultHandler::Bind<&TurntableView::RequestCloseAdResultHander>(this));
  protocol->Send();
}

void TurntableView::RequestCloseAdResultHander(const std::string& error, const std::string& result,
                                               ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  int money = user.money;
  if (IntOf(answer, "money", money)) user.money = money;
  MessageManager::Dispatch(MsgType::GlobalMsg::kUpdateMoneyMsg);

  int addMoney = 0;
  IntOf(answer, "addMoney", addMoney);
  m_AddMoney = addMoney;
  RotPointer(static_cast<float>(ChooseAngle(m_AddMoney)), kSpinSeconds);

  int value = 0;
  if (IntOf(answer, "todayCollect", value)) user.todayCollect = value;
  if (IntOf(answer, "usableNum", value)) user.usableNum = value;
  if (IntOf(answer, "collectStatus", value)) user.collectStatus = value;
  if (IntOf(answer, "addSavingPotMoney", value)) ShowSavingPotMoneyTips(value);
}

void TurntableView::ShowSavingPotMoneyTips(int addSavingMoney) {
  if (addSavingMoney <= 0) return;
  ScreenManager::instance().ShowTip("获得储钱罐金币: " + std::to_string(addSavingMoney), false, true);
}

void TurntableView::RotPointer(float angle, float time) {
  m_Turntabling = true;
  if (!m_PointerTran) {
    // A layout without a pointer still ends the draw, at once.
    OnSpinEnded();
    return;
  }
  if (m_spin) m_spin->Kill();
  m_spin = engine::Tweens::Rotate(m_PointerTran.get(), {0, 0, angle + kRound * 360.0f}, time,
                                  engine::RotateMode::FastBeyond360);
  m_spin->SetEase(engine::Ease::OutCirc).SetDelay(kSpinDelaySeconds);
  m_spin->OnComplete([self = engine::Ref<TurntableView>(this)] {
    if (self) self->OnSpinEnded();
  });
}

void TurntableView::OnSpinEnded() {
  m_spin.reset();
  m_Turntabling = false;
  HideView();
  if (ViewManager* views = ViewManager::instance()) views->ShowView(ViewType::RewardView, {m_AddMoney});
}

}  // namespace tesmaru
