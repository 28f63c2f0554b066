/*
 * Simulates an advert SDK: loads are timers that Tick counts down, and shows are views drawn by
 * AdOverlay whose buttons call back into this class. The settings in AdSdkControl decide whether a
 * load fails and how a show ends. Listeners are told through Deliver, which posts the call to
 * SdkRuntime, records it and drops it if Reset has run since. State is changed before the event is
 * posted, so a listener sees the result already in place. One video, splash, card and banner can
 * be current at a time; further videos queue, and a further splash is refused.
 */
#include "sdk/ads/AdSdk.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/ads/AdKind.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdSdkControl.h"
#include "sdk/ads/BannerAd.h"
#include "sdk/ads/FullScreenVideoAd.h"
#include "sdk/ads/NativeExpressAd.h"
#include "sdk/ads/RewardVideoAd.h"
#include "sdk/ads/SplashAd.h"
#include "sdk/common/DeviceIdStore.h"
#include "sdk/common/SdkRuntime.h"

namespace sdk {

namespace {

AdSdkControl& Control() { return AdSdkControl::Get(); }

// Delayed answers capture these texts as bare pointers, which works because string literals last
// as long as the program.
const char* kNotInitialisedText = "the ad SDK is not initialised";
const char* kNoFillText = "no advert to fill this ad unit";
const char* kTimeoutText = "the advert did not load in time";
const char* kRefusedText = "the advert is not ready to show";

}  // namespace

AdSdk& AdSdk::Get() {
  static AdSdk sdk;
  return sdk;
}

// The first call of Get registers the ticker, and from then on Tick drives timers, shows and
// animations. Reset does not register it again.
AdSdk::AdSdk() {
  SdkRuntime::Get().AddTicker([this](float dt) { Tick(dt); });
}

// Sets the flag that the load methods and GetAdNativeManager check. A second call replaces the app
// id and name and leaves loads and shows alone.
void AdSdk::Init(const std::string& appId, const std::string& appName) {
  m_initialised = true;
  m_appId = appId;
  m_appName = appName;
  engine::Log::Info("Ad SDK stand-in initialised for app " + appId + " (" + appName + ")");
}

// Null until Init has run, and again after Reset.
std::shared_ptr<AdNativeManager> AdSdk::GetAdNativeManager() const {
  return m_initialised ? m_nativeManager : nullptr;
}

// The value is fetched on the first call and then kept in memory. Reset clears that copy, so the
// next call goes back to DeviceIdStore and its data file.
std::string AdSdk::GetOaid() {
  if (m_oaid.empty()) m_oaid = DeviceIdStore::ReadOrCreate(SdkRuntime::Get().DataFile("ads-standin-oaid"), 32);
  return m_oaid;
}

// Null until a load of this kind has been asked for. The pointer leads into m_lastSlots: the next
// load of the kind overwrites what it shows and Reset empties it, so copy the slot to keep it.
const AdSlot* AdSdk::lastSlot(AdKind kind) const {
  const auto& slot = m_lastSlots[static_cast<int>(kind)];
  return slot ? &*slot : nullptr;
}

void AdSdk::Reset() {
  // Answers already posted cannot be taken back, so Deliver compares this number and drops those
  // from before the reset. Ads loaded earlier keep the old number that Prepare gave them.
  ++m_generation;
  m_initialised = false;
  m_appId.clear();
  m_appName.clear();
  m_loads.clear();
  for (auto& slot : m_lastSlots) slot.reset();
  m_video.reset();
  m_waitingVideos.clear();
  m_splash.reset();
  m_banner.reset();
  m_bannerListener.reset();
  m_bannerShown = false;
  m_nativeShown.reset();
  m_nativeAutoDismiss = false;
  m_bannerCodeId.clear();
  m_splashUserData = {};
  m_userSegment.clear();
  m_oaid.clear();
  // The views go without any event to their listeners.
  AdOverlay& overlay = AdOverlay::Get();
  overlay.HideVideo();
  overlay.HideBanner();
  overlay.HideNative();
  overlay.HideSplash();
}

// The time is counted by Tick, so even a delay of zero is not answered inside the call that asked
// for it.
void AdSdk::Schedule(float seconds, std::function<void()> answer) {
  m_loads.push_back(PendingLoad{seconds, std::move(answer)});
}

// Callers post related events in the order the listener should get them. The name is kept as a
// pointer until the posted call runs, so pass a string literal.
void AdSdk::Deliver(AdKind kind, const std::string& codeId, const char* name, std::function<void()> fn) {
  int generation = m_generation;
  SdkRuntime::Get().Post([this, generation, kind, codeId, name, fn = std::move(fn)] {
    if (generation != m_generation) return;  // the SDK was reset in between
    // Recorded before the listener runs, and also when the listener is null, so the record shows
    // what the SDK reported and not who heard it.
    Control().Record(AdEvent{kind, codeId, name});
    if (fn) fn();
  });
}

// Must run before the ad is handed out. Price and network are read now, so changing the settings
// later does not alter an ad already loaded. An ad unit "123" gets the id "standin-123".
void AdSdk::Prepare(LoadedAd& ad) {
  ad.m_generation = m_generation;
  ad.m_preEcpm = Control().preEcpm();
  ad.m_networkName = Control().networkName();
  ad.m_networkRitId = "standin-" + ad.codeId();
}

void AdSdk::Tick(float dt) {
  // Answers may start new loads (a refill); those wait for the next tick.
  std::vector<PendingLoad> due;
  // Due entries are moved out first and answered after the walk, because an answer that calls
  // Schedule adds to m_loads and could invalidate the iterator.
  for (auto it = m_loads.begin(); it != m_loads.end();) {
    it->remaining -= dt;
    // The small margin absorbs rounding: subtracting 0.1 five times from 0.5 may leave a tiny
    // remainder that would cost one more tick.
    if (it->remaining <= 1e-4f) {
      due.push_back(std::move(*it));
      it = m_loads.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& load : due) load.answer();
  TickVideo(dt);
  TickSplash(dt);
  // Set by ShowNative for a forced Close, so the card is up until a following tick takes it down.
  // The local copy keeps the ad alive once the member is cleared.
  if (m_nativeAutoDismiss && m_nativeShown) {
    m_nativeAutoDismiss = false;
    auto ad = m_nativeShown;
    m_nativeShown.reset();
    AdOverlay::Get().HideNative();
    Deliver(AdKind::Feed, ad->codeId(), "OnAdDismiss", [ad] {
      // Moving the listener out of the ad breaks a possible cycle between the two and keeps a
      // second dismissal from reaching it.
      auto listener = std::move(ad->m_listener);
      if (listener) listener->OnAdDismiss(ad->index());
    });
  }
  AdOverlay::Get().Animate(dt);
}

// --- loads ------------------------------------------------------------------------------

// The answers every load shares: refused at once before Init, a forced time-out after its
// wait, a forced fill failure after the load delay (feeds and banners report that through
// the waterfall, videos through OnError). True when the load was answered so.
template <bool kFillFailsThroughWaterfall, typename Listener>
bool AdSdk::RefuseLoad(AdKind kind, const std::string& code, const std::shared_ptr<Listener>& listener) {
  // Captured by value, because the load call has returned by the time a scheduled answer runs; the
  // shared pointer keeps the listener alive until then.
  auto fail = [this, code, listener, kind](int errorCode, const char* text) {
    Deliver(kind, code, "OnError", [listener, errorCode, text] {
      if (listener) listener->OnError(errorCode, text);
    });
  };
  // Needs no timer, but still goes through Deliver, so the listener is not called directly from
  // inside the load method.
  if (!m_initialised) {
    fail(AdSdkControl::kNotInitialisedCode, kNotInitialisedText);
    return true;
  }
  // Checked before the fill failure: with both set for a kind, the time-out alone is reported.
  if (Control().loadTimeout(kind)) {
    Schedule(Control().loadTimeoutSeconds(), [fail] { fail(AdSdkControl::kLoadTimeoutCode, kTimeoutText); });
    return true;
  }
  if (!Control().fillFailure(kind)) return false;
  // The branch not taken is discarded at compile time, so a video listener need not declare
  // OnWaterfallRitFillFail.
  if constexpr (kFillFailsThroughWaterfall) {
    Schedule(Control().loadDelay(), [this, code, listener, kind] {
      WaterfallFillFailInfo info{code, AdSdkControl::kNoFillCode, kNoFillText};
      Deliver(kind, code, "OnWaterfallRitFillFail", [listener, info] {
        if (listener) listener->OnWaterfallRitFillFail(info);
      });
    });
  } else {
    Schedule(Control().loadDelay(), [fail] { fail(AdSdkControl::kNoFillCode, kNoFillText); });
  }
  return true;
}

// The rewarded and full-screen videos load alike: the same refusals and failures, then the
// load report and the cached report, each on the main thread.
template <typename Ad, typename Listener, typename OnLoad, typename OnCached>
void AdSdk::LoadVideo(AdKind kind, const AdSlot& slot, std::shared_ptr<Listener> listener, const char* loadEvent,
                      OnLoad onLoad, const char* cachedEvent, OnCached onCached) {
  // Stored before the refusals, so lastSlot also shows requests that failed.
  m_lastSlots[static_cast<int>(kind)] = slot;
  if (RefuseLoad<false>(kind, slot.codeId, listener)) return;
  // The ad is created when the delay is over. The delay itself was read when the load was asked
  // for.
  Schedule(Control().loadDelay(), [this, slot, listener, kind, loadEvent, onLoad, cachedEvent, onCached] {
    auto ad = std::make_shared<Ad>(slot);
    Prepare(*ad);
    // After this report nothing here holds the ad, so the listener has to keep the pointer if it
    // wants to show the video later.
    Deliver(kind, slot.codeId, loadEvent, [listener, ad, onLoad] {
      if (listener) onLoad(*listener, ad);
    });
    Deliver(kind, slot.codeId, cachedEvent, [listener, onCached] {
      if (listener) onCached(*listener);
    });
  });
}

// Passes the event names and the matching listener calls to LoadVideo, which does the work for
// both video kinds.
void AdSdk::LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
  LoadVideo<RewardVideoAd>(
      AdKind::RewardVideo, slot, std::move(listener), "OnRewardVideoAdLoad",
      [](IRewardVideoAdListener& l, const std::shared_ptr<RewardVideoAd>& ad) { l.OnRewardVideoAdLoad(ad); },
      "OnRewardVideoAdCached", [](IRewardVideoAdListener& l) { l.OnRewardVideoAdCached(); });
}

void AdSdk::LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener) {
  LoadVideo<FullScreenVideoAd>(
      AdKind::FullScreenVideo, slot, std::move(listener), "OnFullScreenVideoAdLoad",
      [](IFullScreenVideoAdListener& l, const std::shared_ptr<FullScreenVideoAd>& ad) {
        l.OnFullScreenVideoAdLoad(ad);
      },
      "OnFullScreenVideoAdCached", [](IFullScreenVideoAdListener& l) { l.OnFullScreenVideoAdCached(); });
}

void AdSdk::LoadNativeExpressAd(const AdSlot& slot, std::shared_ptr<IFeedAdListener> listener) {
  const AdKind kind = AdKind::Feed;
  m_lastSlots[static_cast<int>(kind)] = slot;
  const std::string code = slot.codeId;
  if (RefuseLoad<true>(kind, code, listener)) return;
  Schedule(Control().loadDelay(), [this, slot, listener, kind] {
    std::vector<FeedAdMaterial> list;
    std::vector<std::shared_ptr<NativeExpressAd>> ads;
    // An empty feed is a successful load with two empty lists, not an error; the listener must
    // cope with both being empty.
    if (!Control().emptyFeed()) {
      // A request for 0 adverts yields 1 and a request for 5 yields 3.
      const int count = std::clamp(slot.adCount, 1, 3);
      // Both lists grow together, so entry i of one belongs to entry i of the other, and the ad
      // carries that same index.
      for (int i = 0; i < count; ++i) {
        list.push_back(FeedAdMaterial{slot.codeId, "一起来玩成语接龙", "每天三分钟，轻松学成语，好礼送不停",
                                      "https://ads.standin.invalid/icon.png"});
        auto ad = std::make_shared<NativeExpressAd>(slot, i);
        Prepare(*ad);
        ads.push_back(std::move(ad));
      }
    }
    Deliver(kind, slot.codeId, "OnFeedAdLoad", [listener, list, ads] {
      if (listener) listener->OnFeedAdLoad(list, ads);
    });
  });
}

void AdSdk::LoadBannerAd(const AdSlot& slot, std::shared_ptr<IBannerAdListener> listener,
                         std::shared_ptr<IBannerAdInteractionListener> interaction) {
  const AdKind kind = AdKind::Banner;
  AdSlot effective = slot;
  // A slot without an id falls back to the stored banner id. From here on the completed copy is
  // used, also for lastSlot and the events.
  if (effective.codeId.empty()) effective.codeId = m_bannerCodeId;
  m_lastSlots[static_cast<int>(kind)] = effective;
  const std::string code = effective.codeId;
  if (RefuseLoad<true>(kind, code, listener)) return;
  Schedule(Control().loadDelay(), [this, effective, listener, interaction, kind] {
    auto ad = std::make_shared<BannerAd>(effective);
    Prepare(*ad);
    // ShowBannerAd takes no ad, so the loaded banner and its interaction listener are kept here.
    // They are in place before OnBannerAdLoad goes out, so the listener may show the banner from
    // inside that call.
    m_banner = ad;
    m_bannerListener = interaction;
    Deliver(kind, effective.codeId, "OnBannerAdLoad", [listener, ad] {
      if (listener) listener->OnBannerAdLoad(ad);
    });
  });
}

void AdSdk::LoadSplashAd(const AdSlot& slot, std::shared_ptr<ISplashAdListener> listener, float timeoutSeconds,
                         std::shared_ptr<ISplashAdInteractionListener> interaction) {
  // Does not use RefuseLoad, because a splash has its own time-out event and the caller sets the
  // limit.
  const AdKind kind = AdKind::Splash;
  m_lastSlots[static_cast<int>(kind)] = slot;
  const std::string code = slot.codeId;
  if (!m_initialised) {
    return Deliver(kind, code, "OnError", [listener] {
      if (listener) listener->OnError(AdSdkControl::kNotInitialisedCode, kNotInitialisedText);
    });
  }
  auto timedOut = [this, code, listener, kind] {
    Deliver(kind, code, "OnAdLoadTimeout", [listener] {
      if (listener) listener->OnAdLoadTimeout();
    });
  };
  const float delay = Control().loadDelay();
  // With a delay of 4 s and a limit of 3 s, the time-out is reported after 3 s and no ad is made.
  // Equal values still load. A time-out takes precedence over a fill failure.
  if (Control().loadTimeout(kind) || delay > timeoutSeconds) return Schedule(timeoutSeconds, timedOut);
  if (Control().fillFailure(kind)) {
    return Schedule(delay, [this, code, listener, kind] {
      Deliver(kind, code, "OnError", [listener] {
        if (listener) listener->OnError(AdSdkControl::kNoFillCode, kNoFillText);
      });
    });
  }
  Schedule(delay, [this, slot, listener, interaction, kind] {
    auto ad = std::make_shared<SplashAd>(slot);
    Prepare(*ad);
    // Kept in the ad as a fallback for ShowSplash when that is called without a listener.
    ad->m_loadListener = interaction;
    Deliver(kind, slot.codeId, "OnSplashAdLoad", [listener, ad] {
      if (listener) listener->OnSplashAdLoad(ad);
    });
  });
}

// --- videos -----------------------------------------------------------------------------

void AdSdk::ShowReward(std::shared_ptr<RewardVideoAd> ad, std::shared_ptr<IRewardAdInteractionListener> listener,
                       AdSceneInfo scene) {
  const AdKind kind = AdKind::RewardVideo;
  // A refused ad is not marked as shown, and the refusal arrives as an event, not as a return
  // value.
  if (!ad->IsReady() || Control().forcedOutcome(kind) == AdOutcome::ShowFailed) {
    engine::Log::Info("Ad SDK stand-in: rewarded video " + ad->codeId() + " not shown");
    return Deliver(kind, ad->codeId(), "OnAdShowFailed", [listener] {
      if (listener) listener->OnAdShowFailed(AdSdkControl::kShowRefusedCode, kRefusedText);
    });
  }
  ad->m_sceneType = scene.sceneType;
  // The two listener fields go with the kind: a rewarded video fills the first and leaves the
  // other null, a full-screen one does the reverse. The shared code tests both.
  VideoShow show{kind, ad, listener, nullptr};
  StartVideo(std::move(show));
}

void AdSdk::ShowFullScreen(std::shared_ptr<FullScreenVideoAd> ad,
                           std::shared_ptr<IFullScreenVideoAdInteractionListener> listener) {
  const AdKind kind = AdKind::FullScreenVideo;
  if (!ad->IsReady() || Control().forcedOutcome(kind) == AdOutcome::ShowFailed) {
    engine::Log::Info("Ad SDK stand-in: full-screen video " + ad->codeId() + " not shown");
    return Deliver(kind, ad->codeId(), "OnAdShowFailed", [listener] {
      if (listener) listener->OnAdShowFailed(AdSdkControl::kShowRefusedCode, kRefusedText);
    });
  }
  VideoShow show{kind, ad, nullptr, listener};
  StartVideo(std::move(show));
}

void AdSdk::StartVideo(VideoShow show) {
  // Marked before the queue check, so a video that has to wait counts as shown from the moment it
  // is accepted.
  show.ad->m_shown = true;
  if (m_video) {
    engine::Log::Info("Ad SDK stand-in: " + std::string(AdKindName(show.kind)) + " video " + show.ad->codeId() +
                      " waits for the video on screen");
    // VideoClose starts the waiting videos in order of arrival. Until then a waiting one reports
    // no events.
    m_waitingVideos.push_back(std::move(show));
    return;
  }
  // Read at the start and not on queueing, so a waiting video follows the settings in force when
  // its turn comes.
  show.outcome = Control().forcedOutcome(show.kind);
  show.length = std::max(0.1f, Control().videoSeconds());
  const bool rewarded = show.kind == AdKind::RewardVideo;
  const std::string code = show.ad->codeId();
  m_video = std::move(show);
  // The callbacks carry no ad: they act on whichever video is current and do nothing when there is
  // none.
  AdOverlay::Get().ShowVideo(code, rewarded,
                             AdOverlay::Actions{[this] { VideoSkip(); }, [this] { VideoClose(); },
                                                [this] { VideoClick(); }});
  // Fills the counter, the status and the buttons at once, so the first frame does not show empty
  // labels.
  AdOverlay::Get().UpdateVideo(0.0f, m_video->length, false, rewarded, VideoStatus());
  // Copied out, because m_video may already be gone when the posted call runs.
  auto reward = m_video->reward;
  auto full = m_video->full;
  Deliver(m_video->kind, code, "OnAdShow", [reward, full] {
    if (reward) reward->OnAdShow();
    if (full) full->OnAdShow();
  });
  // Posted after OnAdShow, and for full-screen videos alone.
  if (full) {
    Deliver(m_video->kind, code, "OnAdOpened", [full] { full->OnAdOpened(); });
  }
}

// An error outranks the other texts. A full-screen video that is still running shows no status.
std::string AdSdk::VideoStatus() const {
  if (!m_video) return {};
  if (m_video->errored) return "视频播放出错";
  if (m_video->kind == AdKind::RewardVideo) return m_video->ended ? "奖励已发放，可关闭广告" : "看完视频可领取奖励";
  return m_video->ended ? "播放完毕" : "";
}

void AdSdk::TickVideo(float dt) {
  if (!m_video) return;
  // This reference dies when VideoClose resets m_video, so each path that closes the video must
  // return at once without touching v again.
  VideoShow& v = *m_video;
  if (!v.started) {
    // The frame that showed the video does not count towards its length.
    v.started = true;
  } else if (!v.ended && !v.errored) {
    v.elapsed += dt;
  }
  switch (v.outcome) {
    // Closes on the first tick. A rewarded video has not ended by then, so VideoClose reports it
    // as skipped.
    case AdOutcome::Close:
      return VideoClose();
    case AdOutcome::Skip:
      // A rewarded video has no skip step, so it is closed early instead. A video shorter than the
      // skip time ends normally and then waits for its close button.
      if (v.elapsed + 1e-4f >= AdSdkControl::kSkipAfterSeconds && !v.ended) {
        return v.kind == AdKind::FullScreenVideo ? VideoSkip() : VideoClose();
      }
      break;
    case AdOutcome::VideoError:
      // Breaks off at half the length, so a 10 s video fails at 5 s. The error is set before
      // closing, which keeps VideoClose from also reporting a skip.
      if (!v.errored && v.elapsed + 1e-4f >= v.length * 0.5f) {
        VideoError();
        return VideoClose();
      }
      break;
    default:
      break;
  }
  // The ended flag lets this run once. Unless the outcome is Complete, the video then stays up
  // until its close button is pressed.
  if (!v.ended && v.elapsed + 1e-4f >= v.length) {
    VideoEnded();
    if (v.outcome == AdOutcome::Complete) return VideoClose();
  }
  const bool full = v.kind == AdKind::FullScreenVideo;
  // The two conditions exclude each other, as the buttons share one place: a full-screen video
  // offers skip until its end and close after it, while a rewarded one offers close throughout.
  const bool skipOffered = full && !v.ended && v.elapsed + 1e-4f >= AdSdkControl::kSkipAfterSeconds;
  const bool closeOffered = !full || v.ended;
  AdOverlay::Get().UpdateVideo(v.elapsed, v.length, skipOffered, closeOffered, VideoStatus());
}

// Needs a current video. Setting the flag stops the clock and tells VideoClose that the reward was
// earned.
void AdSdk::VideoEnded() {
  VideoShow& v = *m_video;
  v.ended = true;
  const std::string code = v.ad->codeId();
  auto reward = v.reward;
  auto full = v.full;
  Deliver(v.kind, code, "OnVideoComplete", [reward, full] {
    if (reward) reward->OnVideoComplete();
    if (full) full->OnVideoComplete();
  });
  if (v.kind == AdKind::RewardVideo) {
    // Amount and name come from the slot the video was loaded with, so a slot asking for 20
    // reports 20. It is posted after OnVideoComplete.
    RewardVerify verify{true, v.ad->slot().rewardAmount, v.ad->slot().rewardName};
    Deliver(v.kind, code, "OnRewardVerify", [reward, verify] {
      if (reward) reward->OnRewardVerify(verify);
    });
  }
}

void AdSdk::VideoSkip() {
  // The conditions are tested again here, so a press that comes too early, after the end or for a
  // rewarded video has no effect.
  if (!m_video || m_video->kind != AdKind::FullScreenVideo || m_video->ended ||
      m_video->elapsed + 1e-4f < AdSdkControl::kSkipAfterSeconds) {
    return;
  }
  auto full = m_video->full;
  Deliver(m_video->kind, m_video->ad->codeId(), "OnSkippedVideo", [full] {
    if (full) full->OnSkippedVideo();
  });
  // Adds OnAdClose after the skip. VideoClose reports a skip for rewarded videos alone, so this
  // one is not reported twice.
  VideoClose();
}

void AdSdk::VideoClose() {
  if (!m_video) return;
  // Moved out and cleared first: StartVideo below must find no current video, or it would put the
  // next one back in the queue.
  VideoShow v = std::move(*m_video);
  m_video.reset();
  AdOverlay::Get().HideVideo();
  const std::string code = v.ad->codeId();
  if (v.kind == AdKind::RewardVideo && !v.ended && !v.errored) {
    // Closing a rewarded video before its end skips it: no reward.
    auto reward = v.reward;
    Deliver(v.kind, code, "OnSkippedVideo", [reward] {
      if (reward) reward->OnSkippedVideo();
    });
  }
  auto reward = v.reward;
  auto full = v.full;
  Deliver(v.kind, code, "OnAdClose", [reward, full] {
    if (reward) reward->OnAdClose();
    if (full) full->OnAdClose();
  });
  // Starts the next video within the same call, after this one's OnAdClose has been posted.
  if (!m_waitingVideos.empty()) {
    VideoShow next = std::move(m_waitingVideos.front());
    m_waitingVideos.pop_front();
    StartVideo(std::move(next));
  }
}

// A click reports an event and leaves the video running; the two kinds use different event names.
void AdSdk::VideoClick() {
  if (!m_video) return;
  auto reward = m_video->reward;
  auto full = m_video->full;
  const std::string code = m_video->ad->codeId();
  if (reward) Deliver(m_video->kind, code, "OnAdVideoBarClick", [reward] { reward->OnAdVideoBarClick(); });
  if (full) Deliver(m_video->kind, code, "OnAdClicked", [full] { full->OnAdClicked(); });
}

void AdSdk::VideoError() {
  VideoShow& v = *m_video;
  // Stops the clock in TickVideo, changes the status text and keeps a rewarded video from being
  // reported as skipped.
  v.errored = true;
  auto reward = v.reward;
  auto full = v.full;
  Deliver(v.kind, v.ad->codeId(), "OnVideoError", [reward, full] {
    if (reward) reward->OnVideoError(AdSdkControl::kVideoErrorCode, "the video stopped playing");
    if (full) full->OnVideoError();
  });
}

// --- native, banner, splash ------------------------------------------------------------

void AdSdk::ShowNative(std::shared_ptr<NativeExpressAd> ad, float x, float y) {
  const AdKind kind = AdKind::Feed;
  // The listener comes from the ad, so it has to be set before the show. The render and show
  // events use this copy even if the ad's listener is cleared meanwhile.
  auto listener = ad->m_listener;
  if (!ad->IsReady() || Control().forcedOutcome(kind) == AdOutcome::ShowFailed) {
    return Deliver(kind, ad->codeId(), "OnRenderFail", [listener] {
      // This listener call takes the text first and the code second, the reverse of OnError.
      if (listener) listener->OnRenderFail(kRefusedText, AdSdkControl::kShowRefusedCode);
    });
  }
  ad->m_shown = true;
  m_nativeShown = ad;
  // The overlay's buttons hold the ad weakly; m_nativeShown is what keeps it alive while its card
  // is up.
  std::weak_ptr<NativeExpressAd> weak = ad;
  AdOverlay::Get().ShowNative(
      ad->codeId(), "一起来玩成语接龙", "每天三分钟，轻松学成语，好礼送不停", x, y,
      AdOverlay::Actions{nullptr,
                         [this, weak] {
                           auto shown = weak.lock();
                           // Ignores a press for a card that has already been dismissed or
                           // replaced.
                           if (!shown || shown != m_nativeShown) return;
                           m_nativeShown.reset();
                           AdOverlay::Get().HideNative();
                           Deliver(AdKind::Feed, shown->codeId(), "OnAdDismiss", [shown] {
                             // A dismissed card is done with its listener (which may hold it).
                             auto listener = std::move(shown->m_listener);
                             if (listener) listener->OnAdDismiss(shown->index());
                           });
                         },
                         [this, weak] {
                           auto shown = weak.lock();
                           if (!shown) return;
                           Deliver(AdKind::Feed, shown->codeId(), "OnAdClicked", [shown] {
                             // The listener is looked up when the event runs, so a click still
                             // pending when the card is dismissed or destroyed finds none and is
                             // dropped.
                             if (shown->m_listener) shown->m_listener->OnAdClicked(shown->index());
                           });
                         }});
  const int index = ad->index();
  Deliver(kind, ad->codeId(), "OnRenderSuccess", [listener] {
    // These are the width and height of the card that AdOverlay::ShowNative draws; keep both
    // places in step.
    if (listener) listener->OnRenderSuccess(960.0f, 400.0f);
  });
  Deliver(kind, ad->codeId(), "OnAdShow", [listener, index] {
    if (listener) listener->OnAdShow(index);
  });
  // Carried out by a following Tick, so OnRenderSuccess and OnAdShow are posted ahead of the
  // dismissal.
  m_nativeAutoDismiss = Control().forcedOutcome(kind) == AdOutcome::Close;
}

void AdSdk::DestroyNativeAd() {
  // Clearing the listener silences clicks still on their way. No OnAdDismiss is sent, since the
  // app itself removes the card.
  if (m_nativeShown) m_nativeShown->m_listener.reset();
  m_nativeShown.reset();
  m_nativeAutoDismiss = false;
  AdOverlay::Get().HideNative();
}

void AdSdk::ShowBannerAd() {
  const AdKind kind = AdKind::Banner;
  // A missing banner is logged and reported to no listener. Forced outcomes are not consulted for
  // banners.
  if (!m_banner || !m_banner->IsReady()) {
    engine::Log::Info("Ad SDK stand-in: no banner ready to show");
    return;
  }
  m_banner->m_shown = true;
  m_bannerShown = true;
  auto ad = m_banner;
  auto listener = m_bannerListener;
  AdOverlay::Get().ShowBanner(ad->codeId(),
                              AdOverlay::Actions{nullptr,
                                                 [this, ad, listener] {
                                                   // A close counts once, and only for the banner that
                                                   // is still the current one.
                                                   if (m_banner != ad || !m_bannerShown) return;
                                                   m_bannerShown = false;
                                                   AdOverlay::Get().HideBanner();
                                                   Deliver(AdKind::Banner, ad->codeId(), "OnAdDismiss", [listener] {
                                                     if (listener) listener->OnAdDismiss();
                                                   });
                                                 },
                                                 [this, ad, listener] {
                                                   Deliver(AdKind::Banner, ad->codeId(), "OnAdClicked", [listener] {
                                                     if (listener) listener->OnAdClicked();
                                                   });
                                                 }});
  Deliver(kind, ad->codeId(), "OnAdShow", [listener] {
    if (listener) listener->OnAdShow();
  });
}

// Drops the loaded banner as well as its view, without an event; showing one again takes a new
// LoadBannerAd.
void AdSdk::DestroyBannerAd() {
  m_banner.reset();
  m_bannerListener.reset();
  m_bannerShown = false;
  AdOverlay::Get().HideBanner();
}

void AdSdk::ShowSplash(std::shared_ptr<SplashAd> ad, std::shared_ptr<ISplashAdInteractionListener> listener) {
  const AdKind kind = AdKind::Splash;
  // A listener given here wins over the one stored at load time.
  if (!listener) listener = ad->m_loadListener;
  ad->m_loadListener.reset();  // the ad is used up; holding its listener could keep a cycle alive
  // A second splash is refused while one is up, whereas a second video would wait.
  if (!ad->IsReady() || m_splash || Control().forcedOutcome(kind) == AdOutcome::ShowFailed) {
    return Deliver(kind, ad->codeId(), "OnAdShowFailed", [listener] {
      if (listener) listener->OnAdShowFailed(AdSdkControl::kShowRefusedCode, kRefusedText);
    });
  }
  ad->m_shown = true;
  // The display time is at least 0.1 s, even if the setting is zero or negative.
  m_splash = SplashShow{ad, listener, Control().forcedOutcome(kind), std::max(0.1f, Control().splashSeconds())};
  AdOverlay::Get().ShowSplash(ad->codeId(), AdOverlay::Actions{[this] { EndSplash("OnAdSkip"); }, nullptr,
                                                               [this] {
                                                                 if (!m_splash) return;
                                                                 auto l = m_splash->listener;
                                                                 Deliver(AdKind::Splash, m_splash->ad->codeId(),
                                                                         "OnAdClicked", [l] {
                                                                           if (l) l->OnAdClicked();
                                                                         });
                                                               }});
  // Writes the seconds into the skip button at once, as the overlay builds it without a number.
  AdOverlay::Get().UpdateSplash(m_splash->remaining);
  Deliver(kind, ad->codeId(), "OnAdShow", [listener] {
    if (listener) listener->OnAdShow();
  });
}

void AdSdk::TickSplash(float dt) {
  if (!m_splash) return;
  SplashShow& s = *m_splash;
  // As with videos, the first tick does not count towards the display time.
  if (!s.started) {
    s.started = true;
  } else {
    s.remaining -= dt;
  }
  // EndSplash clears m_splash and with it the object behind s, so each ending returns straight
  // away. Forced endings take effect on the first tick; with other outcomes the countdown runs
  // out.
  if (s.outcome == AdOutcome::Skip) return EndSplash("OnAdSkip");
  if (s.outcome == AdOutcome::Close) return EndSplash("OnAdClose");
  if (s.remaining <= 1e-4f) return EndSplash("OnAdTimeOver");
  AdOverlay::Get().UpdateSplash(s.remaining);
}

void AdSdk::EndSplash(const char* how) {
  // A splash ends once: after a skip press, a later call finds nothing and reports nothing.
  if (!m_splash) return;
  SplashShow s = std::move(*m_splash);
  m_splash.reset();
  AdOverlay::Get().HideSplash();
  // Held as a string so that the test below compares the text and not the pointer. A name other
  // than the two tested is reported as the time running out.
  const std::string name = how;
  auto listener = s.listener;
  Deliver(AdKind::Splash, s.ad->codeId(), how, [listener, name] {
    if (!listener) return;
    if (name == "OnAdSkip") listener->OnAdSkip();
    else if (name == "OnAdClose") listener->OnAdClose();
    else listener->OnAdTimeOver();
  });
}

}  // namespace sdk
