/*
 * Passes the outcome of a native preload to two places: the manager, which keeps the ad, and
 * UserInfoManager, whose isNativeAdReady tells the rest of the client about it. The SDK calls in
 * with an error, a list of ads or a fill failure, and PreloadEnded is the shared last word to
 * whoever waits for the preload.
 */
#include "client/ads/PreFeedAdListener.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/NativeAdMgr.h"
#include "client/ads/PangleAdType.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void PreloadEnded() { BaseAdMgr::Send(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_NATIVE}); }

}  // namespace

void PreFeedAdListener::OnError(int code, const std::string& message) {
  UserInfoManager::instance().isNativeAdReady = false;
  engine::Log::Info("PreFeedAdListener OnError: " + std::to_string(code) + " " + message);
  PreloadEnded();
}

void PreFeedAdListener::OnFeedAdLoad(const std::vector<sdk::FeedAdMaterial>& list,
                                     const std::vector<std::shared_ptr<sdk::NativeExpressAd>>& nativeAds) {
  const std::size_t n = nativeAds.size();
  engine::Log::Info("PreFeedAdListener OnFeedAdLoad: " + std::to_string(n) + " ads");
  if (n == 0) return;
  // The manager is held weakly: if it is gone, the ad is dropped but the message and the flag
  // still go out.
  if (auto mgr = m_curMgr.lock()) {
    // The two lists are checked separately: one native ad with an empty material list leaves
    // nativeAd as nullopt and still sets expressNativeAd.
    mgr->nativeAd = list.empty() ? std::nullopt : std::optional<sdk::FeedAdMaterial>(list.front());
    mgr->expressNativeAd = nativeAds.front();
  }
  PreloadEnded();
  UserInfoManager::instance().isNativeAdReady = true;
}

void PreFeedAdListener::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  engine::Log::Info("PreFeedAdListener OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) +
                    " " + info.message);
  PreloadEnded();
  UserInfoManager::instance().isNativeAdReady = false;
}

}  // namespace tesmaru
