#pragma once
// The ad layer in a headless engine: the stand-in SDKs started on a fresh data folder and
// initialised, fresh ad-unit managers, the player's ad settings at known values, the ad
// orchestrator on its own object, and a log of every ad message and tip in the order
// they were sent ("kPangleAdShowEndMsg ACT_FAILED ''", "tip 当前广告繁忙请稍后再试").
#include <gtest/gtest.h>
#include <stdlib.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/account/UserInfoManager.h"
#include "client/ads/AdCompleteType.h"
#include "client/ads/AdUnitRouter.h"
#include "client/ads/PangleAdManager.h"
#include "client/ads/PangleAdType.h"
#include "client/config/Config.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/ui/ConfirmStruct.h"
#include "client/ui/NoticeMessage.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectLayout.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdSdkControl.h"
#include "sdk/common/StandinSdks.h"

namespace tesmaru::test {

// Records the ad messages and tips as lines of text.
class AdMessageLog {
 public:
  // Positions matter: Listen names the indexes 0 to 7, and On treats 3 and 7 specially. Adding or
  // moving an entry means changing those places as well.
  static constexpr std::string_view kMessages[] = {
      MsgType::PangleAdMsg::kPangleAdShowEndMsg, MsgType::PangleAdMsg::kPangleFullAdShowEndMsg,
      MsgType::GlobalMsg::kPreloadAdMsg,         MsgType::PangleAdMsg::kAdPreloadMsg,
      MsgType::PangleAdMsg::kSplashAdEndMsg,     MsgType::PangleAdMsg::kNativeAdShowMsg,
      MsgType::PangleAdMsg::kBannerAdShowMsg,    MsgType::NoticeMsg::ShowWindowDialog,
  };

  void Listen(bool on) { Each<0, 1, 2, 3, 4, 5, 6, 7>(on); }

  // Lines that begin with `prefix`.
  std::vector<std::string> Only(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& line : lines) {
      // A line shorter than the prefix is compared whole and does not match. Only("tip ") returns
      // just the tips, in the order they were sent.
      if (std::string_view(line).substr(0, prefix.size()) == prefix) out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> lines;

 private:
  // Reads the shared user flags at the moment of the call; a kind without a case here counts as
  // not ready.
  static bool ReadyFlag(PangleAdType type) {
    const UserInfoManager& user = UserInfoManager::instance();
    switch (type) {
      case PangleAdType::PAT_FULLSCREEN: return user.isFullScreenAdReady;
      case PangleAdType::PAT_NATIVE: return user.isNativeAdReady;
      case PangleAdType::PAT_BANNER: return user.isBannerAdReady;
      case PangleAdType::PAT_SPLASH: return user.isSplashAdReady;
      default: return false;
    }
  }
  template <int... I>
  void Each(bool on) {
    (Bind<I>(on), ...);
  }
  template <int I>
  void Bind(bool on) {
    // The payload does not carry the message's name, so each index gets its own instantiation of
    // On. Registering and removing build the handler the same way, from the same function and
    // object.
    auto handler = MessageManager::Handler::Bind<&AdMessageLog::On<I>>(this);
    if (on) MessageManager::instance().RegisterActionByMsgType(kMessages[I], handler);
    else MessageManager::instance().RemoveActionByMsgType(kMessages[I], handler);
  }
  template <int I>
  void On(const MessageManager::Payload& objs) {
    std::string_view name = kMessages[I];
    // A dialog message becomes a line when it carries a ConfirmStruct followed by the WindowTips
    // kind. Other dialogs, and payloads too short to hold both, leave no trace in the log.
    if (I == 7) {
      const auto* tip = objs.empty() ? nullptr : std::any_cast<ConfirmStruct>(&objs[0]);
      const auto* kind = objs.size() < 2 ? nullptr : std::any_cast<NoticeMessage::WindowDialog>(&objs[1]);
      if (tip && kind && *kind == NoticeMessage::WindowDialog::WindowTips) lines.push_back("tip " + tip->content);
      return;
    }
    // Keeps what follows the last dot. Without a dot, rfind gives npos, and adding 1 wraps to 0,
    // so the whole name is kept.
    std::string line(name.substr(name.rfind('.') + 1));
    for (const std::any& value : objs) {
      // any_cast by pointer matches the exact stored type and gives null otherwise. A value of
      // another type, such as an int or a const char*, is logged as " ?", so the line still shows
      // how many values were sent.
      if (const auto* outcome = std::any_cast<AdCompleteType>(&value)) line += " " + std::string(AdCompleteTypeName(*outcome));
      else if (const auto* type = std::any_cast<PangleAdType>(&value)) line += " " + std::string(PangleAdTypeName(*type));
      else if (const auto* text = std::any_cast<std::string>(&value)) line += " '" + *text + "'";
      else line += " ?";
    }
    // A preload's end also shows whether its kind is marked ready at that moment.
    if (I == 3 && objs.size() == 1) {
      if (const auto* type = std::any_cast<PangleAdType>(&objs[0])) line += ReadyFlag(*type) ? " ready" : " not-ready";
    }
    lines.push_back(line);
  }
};

class AdFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  void SetUp() override {
    engine::RectLayout::Reset();
    engine::FrontEndOptions options;
    options.headless = true;
    m_engine = std::make_unique<engine::Engine>(engine::CreateFrontEnd(options));
    // mkdtemp replaces the X's in place, so it needs a writable string. The returned path is
    // copied into m_dataDir, which outlives `pattern`.
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-ads-XXXXXX").string();
    m_dataDir = mkdtemp(pattern.data());
    sdk::StandinSdks::ResetAll();
    platform::NativeMessageDispatcher::Instance().UnregisterAll();
    sdk::StandinSdks::Start(*m_engine, m_dataDir);
    sdk::AdSdk::Get().Init("5312640", "Tesmaru_android");
    // Quick videos keep the runs short; every other control stays at its default.
    control().SetVideoSeconds(4.0f);
    Config::isPangleInit = true;
    AdUnitRouter::instance().ResetManagers();

    // The user object is a singleton shared between tests, so the fields they depend on are set
    // again here. The five ad ids differ, which keeps the ad units distinguishable.
    UserInfoManager& user = UserInfoManager::instance();
    user.clientVersion = 1;
    user.userId = 4711;
    user.videoKey = "vk-1";
    user.videoMid = "945001";
    user.fullvideoId = "946001";
    user.nativeAdId = "947001";
    user.bannerAdId = "948001";
    user.splashAdId = "949001";
    user.isFullScreenAdReady = user.isNativeAdReady = user.isBannerAdReady = user.isSplashAdReady = false;
    user.isPlayAd = false;
    user.fullVideoIntervals = {};
    user.fullAdTypes = {};
    user.fullVideoCounter = 0;

    engine::GameObject* host = engine::GameObject::Create("PangleAdManager");
    ads = host->AddComponent<PangleAdManager>();
    Frame();  // its first activation registers its handlers
    // Subscribing after the first frame keeps messages sent during set-up out of `lines`.
    log.Listen(true);
  }

  void TearDown() override {
    // The handlers point at `log`, a member of this fixture, while the message manager lives on,
    // so they must be removed before the fixture is destroyed.
    log.Listen(false);
    // `ads` is still null if SetUp stopped early. The object is destroyed while the engine still
    // exists.
    if (ads) engine::Object::DestroyImmediate(ads->gameObject());
    ads = nullptr;
    sdk::StandinSdks::ResetAll();
    AdUnitRouter::instance().ResetManagers();
    Config::isPangleInit = false;
    m_engine.reset();
    engine::RectLayout::Reset();
    // The error_code overload reports a failed removal without throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_dataDir, ec);
  }

  // Adding 0.5 rounds to the nearest whole frame: Run(1.0) steps 20 frames, while Run(0.12) gives
  // 2.4 + 0.5, cut to 2. Anything under half a frame steps none.
  void Run(double seconds) { m_engine->StepFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }
  void Frame() { m_engine->Step(kFrame); }

  // The active object at `path`, or null.
  static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }
  static sdk::AdSdkControl& control() { return sdk::AdSdkControl::Get(); }
  static UserInfoManager& user() { return UserInfoManager::instance(); }
  static AdUnitRouter& router() { return AdUnitRouter::instance(); }
  // How many times the SDK delivered `event` for ads of `kind`.
  static int Count(sdk::AdKind kind, std::string_view event) {
    int n = 0;
    // The comparison adds 1 for an exact name match and 0 otherwise.
    for (const auto& name : control().EventNames(kind)) n += name == event;
    return n;
  }

  // Not owned here: the component belongs to its host object, and the pointer is null outside
  // SetUp and TearDown.
  PangleAdManager* ads = nullptr;
  AdMessageLog log;

 private:
  std::unique_ptr<engine::Engine> m_engine;
  std::string m_dataDir;
};

}  // namespace tesmaru::test
