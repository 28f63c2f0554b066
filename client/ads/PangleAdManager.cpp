/*
 * Routes advert requests to the ad units and brings their results back to the caller. PlayAdByType
 * stores the callback and hands the request to AdUnitRouter; later an end message arrives through
 * MessageManager, and the matching handler takes the callback out and calls it. Rewarded and
 * full-screen videos have separate callback slots, so one family does not disturb the other. The
 * end of a full-screen video also starts the next preload, and the native and banner messages do
 * the same for their kinds. Handlers are registered in OnCreated and must be removed in
 * OnDestroyed, because they hold a plain pointer to this object.
 */
#include "client/ads/PangleAdManager.h"

#include <any>
#include <optional>

#include "client/account/UserInfoManager.h"
#include "client/ads/AdUnitRouter.h"
#include "client/config/Config.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

// The outcome in a payload element: an AdCompleteType, or its int value.
std::optional<AdCompleteType> OutcomeOf(const std::any& value) {
  // any_cast matches the exact stored type, so a long or an unsigned value gives no outcome. An
  // int is converted without a range check.
  if (const auto* type = std::any_cast<AdCompleteType>(&value)) return *type;
  if (const auto* number = std::any_cast<int>(&value)) return static_cast<AdCompleteType>(*number);
  return std::nullopt;
}

// Gives an empty string when the element is absent, holds another type or is a null pointer. The
// const char* case is needed because a string literal placed in std::any is stored as a pointer,
// not as std::string.
std::string TextOf(const MessageManager::Payload& objs, std::size_t index) {
  if (objs.size() <= index) return {};
  if (const auto* text = std::any_cast<std::string>(&objs[index])) return *text;
  if (const auto* chars = std::any_cast<const char*>(&objs[index])) return *chars ? *chars : "";
  return {};
}

}  // namespace

// The handler is built the same way for adding and removing, so both calls name the same method,
// object and label.
template <auto Method>
void PangleAdManager::Listen(PangleAdManager* self, std::string_view msgType, bool add) {
  const auto handler = MessageManager::Handler::Bind<Method>(self, "PangleAdManager");
  if (add) {
    MessageManager::instance().RegisterActionByMsgType(msgType, handler);
  } else {
    MessageManager::instance().RemoveActionByMsgType(msgType, handler);
  }
}

// One list serves both directions: a message added here is also removed at destruction.
void PangleAdManager::ListenAll(bool add) {
  Listen<&PangleAdManager::OnPangleAdShowEndMsg>(this, MsgType::PangleAdMsg::kPangleAdShowEndMsg, add);
  Listen<&PangleAdManager::OnFullScreenAdShowMsg>(this, MsgType::PangleAdMsg::kPangleFullAdShowEndMsg, add);
  Listen<&PangleAdManager::OnPreloadAdMsg>(this, MsgType::GlobalMsg::kPreloadAdMsg, add);
  Listen<&PangleAdManager::OnPreloadFullAd>(this, MsgType::PangleAdMsg::kStartPreloadAdMsg, add);
  Listen<&PangleAdManager::OnNativeAdShowMsg>(this, MsgType::PangleAdMsg::kNativeAdShowMsg, add);
  Listen<&PangleAdManager::OnBannerAdShowMsg>(this, MsgType::PangleAdMsg::kBannerAdShowMsg, add);
  m_listening = add;
}

void PangleAdManager::OnCreated() {
  ListenAll(true);
  UserInfoManager::instance().SetFullScreenAdPlayer(this);
}

void PangleAdManager::OnDestroyed() {
  // If OnCreated never ran, nothing was registered, and the full-screen player set in
  // UserInfoManager is left alone.
  if (m_listening) {
    ListenAll(false);
    UserInfoManager::instance().SetFullScreenAdPlayer(nullptr);
  }
  ComponentSingleton<PangleAdManager>::OnDestroyed();
}

void PangleAdManager::PlayAdByType(PangleAdType pangleAdType, PangleVideoCallBack callBack,
                                   const std::string& codeId, const MessageManager::Payload& objs) {
  (void)objs;
  if (!Config::isPangleInit) {
    engine::Log::Info("Not init pangle sdk");
    if (callBack) callBack(AdCompleteType::ACT_CLOSE, std::string());
    return;
  }
  // Takes the id of every request that gets past the check above, preloads included.
  m_curShowAdCode = codeId;
  switch (pangleAdType) {
    case PangleAdType::PAT_REWARDAD:
      // The callback is stored before the request goes out, since the answer may come inside the
      // call. The rewarded and full-screen show cases keep it; the other kinds let it go uncalled.
      Replace(m_playCallBack, std::move(callBack));
      AdUnitRouter::LoadAndShow("reward_express_v", codeId);
      break;
    case PangleAdType::PAT_FULLSCREEN:
      Replace(m_fullCallBack, std::move(callBack));
      AdUnitRouter::LoadAndShow("fullscreen_express_v", codeId);
      break;
    case PangleAdType::PAT_BANNER:
      AdUnitRouter::LoadAndShow("banner_load_show", codeId);
      break;
    case PangleAdType::PAT_SPLASH:
      AdUnitRouter::LoadAndShow("splash_show", codeId);
      break;
    case PangleAdType::PAT_FULLSCREEN_PRELOAD:
      AdUnitRouter::Preload("fullscreen_express_v", codeId);
      break;
    // Shares the slot with PAT_FULLSCREEN, because both end with the same message.
    case PangleAdType::PAT_FULLSCREEN_DIRECTSHOW:
      Replace(m_fullCallBack, std::move(callBack));
      AdUnitRouter::ShowPreloaded("fullscreen_express_v", codeId);
      break;
    case PangleAdType::PAT_NATIVE:
      AdUnitRouter::LoadAndShow("native_express", codeId);
      break;
    case PangleAdType::PAT_INTERSITIAL:
    case PangleAdType::PAT_EXPRESSVIDEO:
      break;
  }
}

void PangleAdManager::Replace(PangleVideoCallBack& pending, PangleVideoCallBack callBack) {
  // The caller whose request is replaced hears that its video is over, as a close, so a
  // flag it raised for the video (isPlayAd) does not stay up for good. Its callback may
  // itself ask for a video; that request is replaced in turn.
  UserInfoManager& user = UserInfoManager::instance();
  // A new caller with a callback has just raised isPlayAd for its own video and lowers it
  // when that ends: the replaced one's clearing must not take it down under that video.
  // Restored before the new request goes out, which may be answered inside the call.
  const bool keepPlayAd = callBack && user.isPlayAd;
  // Suppose A is pending and C is new. A is taken out and closed; if its callback asks for B, that
  // lands in the emptied slot, and the next pass closes B as well. C is stored once the slot stays
  // empty.
  while (pending) {
    PangleVideoCallBack replaced = std::move(pending);
    pending = nullptr;
    replaced(AdCompleteType::ACT_CLOSE, std::string());
  }
  if (keepPlayAd) user.isPlayAd = true;
  pending = std::move(callBack);
}

// Loading and showing a preloaded advert use different router keys for splash and banner, but the
// same key for native. Other kinds are ignored.
void PangleAdManager::TryPlayPreLoadAd(PangleAdType pangleAdType, const std::string& codeId) {
  const UserInfoManager& user = UserInfoManager::instance();
  switch (pangleAdType) {
    case PangleAdType::PAT_NATIVE:
      if (user.isNativeAdReady) AdUnitRouter::ShowPreloaded("native_express", codeId);
      else AdUnitRouter::LoadAndShow("native_express", codeId);
      break;
    case PangleAdType::PAT_SPLASH:
      if (user.isSplashAdReady) AdUnitRouter::ShowPreloaded("splash_ad", codeId);
      else AdUnitRouter::LoadAndShow("splash_show", codeId);
      break;
    case PangleAdType::PAT_BANNER:
      if (user.isBannerAdReady) AdUnitRouter::ShowPreloaded("banner_ad", codeId);
      else AdUnitRouter::LoadAndShow("banner_load_show", codeId);
      break;
    default:
      break;
  }
}

// onEnded runs on any outcome, be it a failure, a replaced request or an SDK that is not set up,
// so it says that the wait is over and not that the video was watched.
void PangleAdManager::PlayFullScreenVideo(bool directShow, const std::string& codeId, std::function<void()> onEnded) {
  PlayAdByType(directShow ? PangleAdType::PAT_FULLSCREEN_DIRECTSHOW : PangleAdType::PAT_FULLSCREEN,
               [onEnded = std::move(onEnded)](AdCompleteType, const std::string&) {
                 if (onEnded) onEnded();
               },
               codeId);
}

void PangleAdManager::OnPangleAdShowEndMsg(const MessageManager::Payload& objs) {
  if (objs.empty()) return;
  const std::optional<AdCompleteType> curType = OutcomeOf(objs[0]);
  // An unreadable payload returns before the callback is taken, so the request stays pending for a
  // later message.
  if (!curType) return;
  const std::string message = TextOf(objs, 1);
  // Taken before the call, so that a request made inside the callback keeps its own.
  PangleVideoCallBack callBack = std::move(m_playCallBack);
  // Moving from a std::function leaves its state unspecified, so the slot is emptied explicitly;
  // Replace and curCallBack read it.
  m_playCallBack = nullptr;
  if (callBack) callBack(*curType, message);
}

void PangleAdManager::OnFullScreenAdShowMsg(const MessageManager::Payload& objs) {
  const std::optional<AdCompleteType> curType = objs.empty() ? std::nullopt : OutcomeOf(objs[0]);
  if (!curType) return;
  // Lowered before the callback runs, so that code asking for another video from there does not
  // count on the one just used.
  UserInfoManager::instance().isFullScreenAdReady = false;
  PangleVideoCallBack callBack = std::move(m_fullCallBack);
  m_fullCallBack = nullptr;
  if (callBack) callBack(*curType, std::string());
  // Sends ACT_COMPLETE whatever the real outcome was, because OnPreloadAdMsg acts on that value
  // alone: a skipped or failed video is refilled too. It follows the callback, so the caller hears
  // its result first.
  MessageManager::Dispatch(MsgType::GlobalMsg::kPreloadAdMsg, {AdCompleteType::ACT_COMPLETE, std::string()});
}

void PangleAdManager::OnPreloadAdMsg(const MessageManager::Payload& objs) {
  // A missing or unreadable outcome compares unequal to ACT_COMPLETE and is dropped here as well.
  if (objs.empty() || OutcomeOf(objs[0]) != AdCompleteType::ACT_COMPLETE) return;
  PlayAdByType(PangleAdType::PAT_FULLSCREEN_PRELOAD, nullptr, UserInfoManager::instance().fullvideoId);
}

void PangleAdManager::OnPreloadFullAd(const MessageManager::Payload& objs) {
  (void)objs;
  const UserInfoManager& user = UserInfoManager::instance();
  // Both must be set: with clientVersion at 0 or no ad id, the message is ignored and no request
  // is made.
  if (user.clientVersion != 0 && !user.fullvideoId.empty()) {
    PlayAdByType(PangleAdType::PAT_FULLSCREEN_PRELOAD, nullptr, user.fullvideoId);
  }
}

void PangleAdManager::OnNativeAdShowMsg(const MessageManager::Payload& objs) {
  (void)objs;
  const UserInfoManager& user = UserInfoManager::instance();
  // Goes straight to the router, so m_curShowAdCode keeps the id of the last request made through
  // PlayAdByType.
  if (user.clientVersion != 0 && !user.nativeAdId.empty()) AdUnitRouter::Preload("native_express", user.nativeAdId);
}

void PangleAdManager::OnBannerAdShowMsg(const MessageManager::Payload& objs) {
  (void)objs;
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion != 0 && !user.bannerAdId.empty()) AdUnitRouter::Preload("banner_ad", user.bannerAdId);
}

}  // namespace tesmaru
