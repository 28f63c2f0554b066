/*
 * Runs a claim as a chain in which each step starts the next: the opening request, its answer, the
 * video, the closing request and its answer. A refused answer, a missing video or a failed one
 * ends the chain before onClaimed. The two video keys travel through UserInfoManager and not
 * through the claim, so a later opening answer overwrites them. The screen lock and isPlayAd are
 * set together before the video and released together after it.
 */
#include "client/rewards/RewardClaim.h"

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/ads/PangleAdType.h"
#include "client/config/Config.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/game/GameAdvertiser.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "client/ui/ScreenManager.h"
#include "engine/core/Log.h"

namespace tesmaru {

RewardClaim::RewardClaim() : RewardClaim(Options{}) {}

// m_self is a shared box holding this object's address. The ad callback keeps a weak pointer to
// the box, so it can tell whether the claim still exists without extending its life.
RewardClaim::RewardClaim(Options options)
    : m_options(std::move(options)), m_self(std::make_shared<RewardClaim*>(this)) {}

RewardClaim::~RewardClaim() {
  *m_self = nullptr;
  // The handler is bound to this object while the request may live on elsewhere, so it is taken
  // off before the address goes stale.
  if (const std::shared_ptr<ProtocolBase> pending = m_pending.lock()) pending->ResultHander.clear();
}

void RewardClaim::RequestOpen() {
  auto p = ProtocolBase::Create();
  p->Url = Config::GameUrl() + m_options.openPath;
  p->AddField("token", UserInfoManager::instance().token);
  p->AddResultHandler(ProtocolResultHandler::Bind<&RewardClaim::RequestOpenResultHander>(this));
  m_pending = p;
  p->Send();
}

void RewardClaim::RequestOpenResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  user.videoKey = AnswerFields::Text(answer, "videoKey");
  // Runs ahead of the video check, so the extra step also sees an accepted answer that brings no
  // video.
  if (m_options.onOpened) m_options.onOpened(answer);
  if (!answer.contains("videoKey2")) {
    engine::Log::Info(m_options.openHandlerName + " ---- No Video Key");
    return;
  }
  user.videoMid = AnswerFields::Text(answer, "videoKey2");
  // Lock and flag are set before the ad is asked for; if the callback came at once, setting them
  // afterwards would undo its release.
  ScreenManager::instance().Lock(true);
  user.isPlayAd = true;
  std::weak_ptr<RewardClaim*> self = m_self;
  GameAdvertiser::PlayAdByType(
      PangleAdType::PAT_REWARDAD,
      [self](AdCompleteType curType, const std::string& message) {
        if (const std::shared_ptr<RewardClaim*> claim = self.lock(); claim && *claim) {
          (*claim)->OnAdShowCallBack(curType, message);
          return;
        }
        ScreenManager::instance().UnLock();
        UserInfoManager::instance().isPlayAd = false;
      },
      user.videoMid);
}

void RewardClaim::OnAdShowCallBack(AdCompleteType curType, const std::string& message) {
  ScreenManager::instance().UnLock();
  UserInfoManager::instance().isPlayAd = false;
  if (curType == AdCompleteType::ACT_FAILED) return;
  // Every outcome except ACT_FAILED claims. The ad's message goes to the server as clientAdId, and
  // clientTime is sent empty.
  RequestCloseAd(message, "");
}

void RewardClaim::RequestCloseAd(const std::string& clientAdId, const std::string& clientTime) {
  const UserInfoManager& user = UserInfoManager::instance();
  auto p = ProtocolBase::Create();
  p->Url = Config::GameUrl() + "ad/videoComplete";
  p->AddField("token", user.token);
  p->AddField("videoKey", user.videoKey);
  p->AddField("videoKey2", user.videoMid);
  p->AddField("clientAdId", clientAdId);
  p->AddField("clientTime", clientTime);
  p->AddResultHandler(ProtocolResultHandler::Bind<&RewardClaim::RequestCloseAdResultHander>(this));
  m_pending = p;
  p->Send();
}

void RewardClaim::RequestCloseAdResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  // The balance is stored before the message goes out and before onClaimed runs, so whoever
  // redraws from UserInfoManager at that point finds the new figure.
  AnswerFields::ReadInt(answer, "money", user.money);
  MessageManager::Dispatch(MsgType::GlobalMsg::kUpdateMoneyMsg);
  // An answer without a readable addMoney still reaches onClaimed, with 0. The callback runs
  // before the collect figures below are stored, so it must not rely on them.
  const int addMoney = AnswerFields::Int(answer, "addMoney").value_or(0);
  if (m_options.onClaimed) m_options.onClaimed(addMoney);
  AnswerFields::ReadInt(answer, "todayCollect", user.todayCollect);
  AnswerFields::ReadInt(answer, "usableNum", user.usableNum);
  AnswerFields::ReadInt(answer, "collectStatus", user.collectStatus);
  if (const std::optional<int> pot = AnswerFields::Int(answer, "addSavingPotMoney")) ShowSavingPotMoneyTips(*pot);
}

void RewardClaim::ShowSavingPotMoneyTips(int addSavingMoney) {
  if (addSavingMoney <= 0) return;
  ScreenManager::instance().ShowTip("获得储钱罐金币: " + std::to_string(addSavingMoney), false, true);
}

}  // namespace tesmaru
