/*
 * Handles the answer to a load-and-show request for a native card. A successful load fills the
 * manager's holder and goes straight on to ShowExpressAd, while an error or fill failure ends in
 * the log. All three paths lower isNativeAdReady, because nothing loaded here is kept for a later
 * TryPlayPreLoadAd.
 */
#include "client/ads/FeedAdListener.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/NativeAdMgr.h"
#include "engine/core/Log.h"

namespace tesmaru {

void FeedAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("FeedAdListener OnError: " + std::to_string(code) + " " + message);
  UserInfoManager::instance().isNativeAdReady = false;
}

void FeedAdListener::OnFeedAdLoad(const std::vector<sdk::FeedAdMaterial>& list,
                                  const std::vector<std::shared_ptr<sdk::NativeExpressAd>>& nativeAds) {
  UserInfoManager::instance().isNativeAdReady = false;
  engine::Log::Info("FeedAdListener OnFeedAdLoad: " + std::to_string(nativeAds.size()) + " ads");
  if (nativeAds.empty()) return;
  auto mgr = m_curMgr.lock();
  if (!mgr) return;
  // The two lists arrive separately, so this one is checked on its own: front() on an empty vector
  // is undefined.
  mgr->nativeAd = list.empty() ? std::nullopt : std::optional<sdk::FeedAdMaterial>(list.front());
  mgr->expressNativeAd = nativeAds.front();
  mgr->ShowExpressAd(nativeAds.front());
}

void FeedAdListener::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  engine::Log::Info("FeedAdListener OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) + " " +
                    info.message);
  UserInfoManager::instance().isNativeAdReady = false;
}

}  // namespace tesmaru
