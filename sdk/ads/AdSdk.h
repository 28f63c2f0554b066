#pragma once
// The stand-in mediation ad SDK: loads and shows rewarded and full-screen videos, native
// (feed) cards, banners and splash adverts as overlays above the game (AdOverlay), and
// tells the caller's listeners what happened. Every listener event is queued and delivered
// on the main thread by the SDK's per-frame system (SdkRuntime), never inside the call that
// caused it; the queries (IsReady, pre-ecpm and network reports, device identifiers, the
// native ad manager) answer at once. AdSdkControl steers loads and shows.
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdKind.h"
#include "sdk/ads/AdNativeManager.h"
#include "sdk/ads/AdOutcome.h"
#include "sdk/ads/AdSceneInfo.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/IBannerAdInteractionListener.h"
#include "sdk/ads/IBannerAdListener.h"
#include "sdk/ads/IFeedAdListener.h"
#include "sdk/ads/IFullScreenVideoAdListener.h"
#include "sdk/ads/IRewardVideoAdListener.h"
#include "sdk/ads/IFullScreenVideoAdInteractionListener.h"
#include "sdk/ads/IRewardAdInteractionListener.h"
#include "sdk/ads/INativeAdInteractionListener.h"
#include "sdk/ads/ISplashAdInteractionListener.h"
#include "sdk/ads/LoadedAd.h"
#include "sdk/ads/ISplashAdListener.h"
#include "sdk/ads/SplashUserData.h"

namespace sdk {

class BannerAd;
class FullScreenVideoAd;
class LoadedAd;
class NativeExpressAd;
class RewardVideoAd;
class SplashAd;

class AdSdk {
 public:
  static AdSdk& Get();

  // What the ad SDK's application object does with the app data from the game server.
  void Init(const std::string& appId, const std::string& appName);
  bool isInitialised() const { return m_initialised; }
  const std::string& appId() const { return m_appId; }
  const std::string& appName() const { return m_appName; }
  // Null until the SDK has been initialised.
  std::shared_ptr<AdNativeManager> GetAdNativeManager() const;

  // Loads. Before Init every load fails with OnError(kNotInitialisedCode).
  void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener);
  void LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener);
  void LoadNativeExpressAd(const AdSlot& slot, std::shared_ptr<IFeedAdListener> listener);
  // The banner unit used by loads whose description has no ad id.
  void SetBannerCodeId(std::string codeId) { m_bannerCodeId = std::move(codeId); }
  void LoadBannerAd(const AdSlot& slot, std::shared_ptr<IBannerAdListener> listener,
                    std::shared_ptr<IBannerAdInteractionListener> interaction);
  void SetSplashUserData(SplashUserData data) { m_splashUserData = std::move(data); }
  const SplashUserData& splashUserData() const { return m_splashUserData; }
  // A load that has not answered after `timeoutSeconds` gets OnAdLoadTimeout instead.
  void LoadSplashAd(const AdSlot& slot, std::shared_ptr<ISplashAdListener> listener, float timeoutSeconds,
                    std::shared_ptr<ISplashAdInteractionListener> interaction);

  // Shows the last loaded banner in the bottom strip; removes it (no event).
  void ShowBannerAd();
  void DestroyBannerAd();
  // Removes the native card and forgets the loaded feed ads (no event).
  void DestroyNativeAd();

  // The device-identifier query: a desktop has no IMEI (empty); the OAID is a random id
  // kept per install under the data folder.
  std::string GetImei() const { return {}; }
  std::string GetOaid();
  void SetUserSegment(std::string segment) { m_userSegment = std::move(segment); }
  const std::string& userSegment() const { return m_userSegment; }

  // The description of the last load of a kind, for tests; null when none.
  const AdSlot* lastSlot(AdKind kind) const;
  bool videoShowing() const { return m_video.has_value(); }
  bool splashShowing() const { return m_splash.has_value(); }
  // Forgets initialisation, loads, shows and overlays (between tests).
  void Reset();

 private:
  friend class RewardVideoAd;
  friend class FullScreenVideoAd;
  friend class NativeExpressAd;
  friend class SplashAd;
  friend class LoadedAd;

  struct PendingLoad {
    float remaining = 0.0f;
    std::function<void()> answer;
  };
  struct VideoShow {
    AdKind kind;
    std::shared_ptr<LoadedAd> ad;
    std::shared_ptr<IRewardAdInteractionListener> reward;
    std::shared_ptr<IFullScreenVideoAdInteractionListener> full;
    AdOutcome outcome = AdOutcome::None;
    float length = 0.0f;
    float elapsed = 0.0f;
    bool started = false;
    bool ended = false;
    bool errored = false;
  };
  struct SplashShow {
    std::shared_ptr<SplashAd> ad;
    std::shared_ptr<ISplashAdInteractionListener> listener;
    AdOutcome outcome = AdOutcome::None;
    float remaining = 0.0f;
    bool started = false;
  };

  AdSdk();
  void Tick(float dt);
  void Schedule(float seconds, std::function<void()> answer);
  // Queues `fn` as the listener event `name`; AdSdkControl records it when delivered.
  void Deliver(AdKind kind, const std::string& codeId, const char* name, std::function<void()> fn);
  // Fills in what a loaded ad reports and marks it as this session's.
  void Prepare(LoadedAd& ad);
  template <bool kFillFailsThroughWaterfall, typename Listener>
  bool RefuseLoad(AdKind kind, const std::string& code, const std::shared_ptr<Listener>& listener);
  template <typename Ad, typename Listener, typename OnLoad, typename OnCached>
  void LoadVideo(AdKind kind, const AdSlot& slot, std::shared_ptr<Listener> listener, const char* loadEvent,
                 OnLoad onLoad, const char* cachedEvent, OnCached onCached);
  bool Owns(const LoadedAd& ad) const { return ad.m_generation == m_generation; }

  void ShowReward(std::shared_ptr<RewardVideoAd> ad, std::shared_ptr<IRewardAdInteractionListener> listener,
                  AdSceneInfo scene);
  void ShowFullScreen(std::shared_ptr<FullScreenVideoAd> ad,
                      std::shared_ptr<IFullScreenVideoAdInteractionListener> listener);
  void StartVideo(VideoShow show);
  void TickVideo(float dt);
  void VideoEnded();
  void VideoSkip();
  void VideoClose();
  void VideoClick();
  void VideoError();
  std::string VideoStatus() const;

  void ShowNative(std::shared_ptr<NativeExpressAd> ad, float x, float y);
  void ShowSplash(std::shared_ptr<SplashAd> ad, std::shared_ptr<ISplashAdInteractionListener> listener);
  void TickSplash(float dt);
  void EndSplash(const char* how);

  bool m_initialised = false;
  std::string m_appId;
  std::string m_appName;
  std::shared_ptr<AdNativeManager> m_nativeManager = std::make_shared<AdNativeManager>();
  std::vector<PendingLoad> m_loads;
  std::optional<AdSlot> m_lastSlots[kAdKindCount];
  std::optional<VideoShow> m_video;
  // Videos asked for while another one is on screen; each starts when the one before it
  // closes, as a phone stacks ad screens one after the other.
  std::deque<VideoShow> m_waitingVideos;
  std::optional<SplashShow> m_splash;
  std::shared_ptr<BannerAd> m_banner;
  std::shared_ptr<IBannerAdInteractionListener> m_bannerListener;
  bool m_bannerShown = false;
  std::shared_ptr<NativeExpressAd> m_nativeShown;
  bool m_nativeAutoDismiss = false;
  std::string m_bannerCodeId;
  SplashUserData m_splashUserData;
  std::string m_userSegment;
  std::string m_oaid;
  int m_generation = 1;
};

}  // namespace sdk
