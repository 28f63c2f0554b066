/*
 * Each callback stores the part of its arguments that tests look at, such as a loaded ad or an
 * error code, and then calls Note, which appends the event's name and the calling thread. One
 * recorder can be given to a load and later to the show of what it loaded, so both sets of events
 * land in a single list in arrival order. A test asks for an ad, runs frames until it arrives,
 * shows it through the stored pointer and compares the names. Nothing clears the state, so tests
 * make a new recorder where they need an empty list.
 */
#pragma once
// A listener for every kind of advert that records what it was told, with the thread it
// was told on, so tests can check the order of events and that they arrive on the main
// thread.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/BannerAd.h"
#include "sdk/ads/FullScreenVideoAd.h"
#include "sdk/ads/IBannerAdInteractionListener.h"
#include "sdk/ads/IBannerAdListener.h"
#include "sdk/ads/IFeedAdListener.h"
#include "sdk/ads/IFullScreenVideoAdListener.h"
#include "sdk/ads/IRewardVideoAdListener.h"
#include "sdk/ads/ISplashAdListener.h"
#include "sdk/ads/NativeExpressAd.h"
#include "sdk/ads/RewardVideoAd.h"
#include "sdk/ads/SplashAd.h"

namespace sdk::testing {

class AdRecorder : public IRewardVideoAdListener,
                   public IRewardAdInteractionListener,
                   public IFullScreenVideoAdListener,
                   public IFullScreenVideoAdInteractionListener,
                   public IFeedAdListener,
                   public INativeAdInteractionListener,
                   public IBannerAdListener,
                   public IBannerAdInteractionListener,
                   public ISplashAdListener,
                   public ISplashAdInteractionListener {
 public:
  // Grows in step with threads: entry i of one belongs to entry i of the other, because only Note
  // appends to them.
  std::vector<std::string> names;
  std::vector<std::thread::id> threads;
  // Shared by load, waterfall, show and render failures, so it holds the latest of these and stays
  // set through later successes. OnVideoError leaves it alone.
  int lastCode = 0;
  RewardVerify verify;
  std::shared_ptr<RewardVideoAd> reward;
  std::shared_ptr<FullScreenVideoAd> full;
  std::vector<std::shared_ptr<NativeExpressAd>> feed;
  // Filled by the same callback as feed; an empty feed leaves both empty although the event is
  // recorded.
  std::vector<FeedAdMaterial> feedList;
  std::shared_ptr<BannerAd> banner;
  std::shared_ptr<SplashAd> splash;

  void Note(const std::string& name) {
    names.push_back(name);
    threads.push_back(std::this_thread::get_id());
  }

  // Loads.
  void OnError(int code, const std::string&) override { lastCode = code, Note("OnError"); }
  void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) override { reward = ad, Note("OnRewardVideoAdLoad"); }
  void OnRewardVideoAdCached() override { Note("OnRewardVideoAdCached"); }
  void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) override {
    full = ad, Note("OnFullScreenVideoAdLoad");
  }
  void OnFullScreenVideoAdCached() override { Note("OnFullScreenVideoAdCached"); }
  void OnFeedAdLoad(const std::vector<FeedAdMaterial>& list,
                    const std::vector<std::shared_ptr<NativeExpressAd>>& ads) override {
    feedList = list, feed = ads, Note("OnFeedAdLoad");
  }
  void OnBannerAdLoad(std::shared_ptr<BannerAd> ad) override { banner = ad, Note("OnBannerAdLoad"); }
  void OnSplashAdLoad(std::shared_ptr<SplashAd> ad) override { splash = ad, Note("OnSplashAdLoad"); }
  void OnAdLoadTimeout() override { Note("OnAdLoadTimeout"); }

  // Shows (the interfaces share several names; one override serves them all).
  void OnAdShow() override { Note("OnAdShow"); }
  // The index becomes part of the name, so index 0 gives "OnAdShow0". That keeps a native card's
  // events apart from a banner's plain "OnAdShow" when both report to one recorder.
  void OnAdShow(int index) override { Note("OnAdShow" + std::to_string(index)); }
  void OnAdClose() override { Note("OnAdClose"); }
  void OnAdVideoBarClick() override { Note("OnAdVideoBarClick"); }
  void OnAdClicked() override { Note("OnAdClicked"); }
  void OnAdClicked(int index) override { Note("OnAdClicked" + std::to_string(index)); }
  void OnAdOpened() override { Note("OnAdOpened"); }
  void OnVideoComplete() override { Note("OnVideoComplete"); }
  void OnVideoError(int, const std::string&) override { Note("OnVideoError"); }
  // Both forms of the error record the same name, so a test sees "OnVideoError" whichever
  // interface reported it.
  void OnVideoError() override { Note("OnVideoError"); }
  void OnRewardVerify(const RewardVerify& v) override { verify = v, Note("OnRewardVerify"); }
  void OnSkippedVideo() override { Note("OnSkippedVideo"); }
  void OnAdShowFailed(int code, const std::string&) override { lastCode = code, Note("OnAdShowFailed"); }
  void OnWaterfallRitFillFail(const WaterfallFillFailInfo& info) override {
    lastCode = info.code, Note("OnWaterfallRitFillFail");
  }
  void OnRenderFail(const std::string&, int code) override { lastCode = code, Note("OnRenderFail"); }
  void OnRenderSuccess(float, float) override { Note("OnRenderSuccess"); }
  void OnAdDismiss(int index) override { Note("OnAdDismiss" + std::to_string(index)); }
  void OnAdDismiss() override { Note("OnAdDismiss"); }
  void OnAdSkip() override { Note("OnAdSkip"); }
  void OnAdTimeOver() override { Note("OnAdTimeOver"); }
};

}  // namespace sdk::testing
