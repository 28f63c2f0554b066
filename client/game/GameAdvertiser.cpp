#include "client/game/GameAdvertiser.h"

#include "engine/core/Log.h"

namespace tesmaru {

void GameAdvertiser::PlayAdByType(PangleAdType type, const PangleVideoCallBack& callBack, const std::string& codeId) {
  if (s_advertiser) {
    s_advertiser->PlayAdByType(type, callBack, codeId);
    return;
  }
  engine::Log::Warning("no ad layer: " + std::string(PangleAdTypeName(type)) + " ends as ACT_CLOSE");
  if (callBack) callBack(AdCompleteType::ACT_CLOSE, "");
}

void GameAdvertiser::TryPlayPreLoadAd(PangleAdType type, const std::string& codeId) {
  if (s_advertiser) {
    s_advertiser->TryPlayPreLoadAd(type, codeId);
    return;
  }
  engine::Log::Info("no ad layer: " + std::string(PangleAdTypeName(type)) + " not shown");
}

void GameAdvertiser::CloseNative() {
  if (s_advertiser) s_advertiser->CloseNative();
}

void GameAdvertiser::CloseBanner() {
  if (s_advertiser) s_advertiser->CloseBanner();
}

}  // namespace tesmaru
