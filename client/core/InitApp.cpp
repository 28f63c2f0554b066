/*
 * Carries a launch from scene registration to the last loading step as a chain of callbacks, each
 * step started by the one before it. The configuration answer fills UserInfoManager, and the login
 * and the ad preload then read their values from there. Login by uuid and the login scene are two
 * branches that meet again in one preload coroutine, started once the chosen scene has loaded.
 * That coroutine and a bus handler share m_preLoad: a wait raises it and a preload message lowers
 * it. The encryption key has to be stored before the login request goes out.
 */
#include "client/core/InitApp.h"

#include <nlohmann/json.hpp>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/account/NativeSdkInterface.h"
#include "client/account/SdkCallback.h"
#include "client/account/UserInfoManager.h"
#include "client/ads/AdUnitRouter.h"
#include "client/ads/PangleAdManager.h"
#include "client/ads/PangleAdType.h"
#include "client/assets/UResources.h"
#include "client/config/BuildSettings.h"
#include "client/config/Config.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/core/Client.h"
#include "client/core/MsgType.h"
#include "client/net/DesProtect.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/ViewManager.h"
#include "client/util/Utility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/json/BoundedJson.h"
#include "engine/prefs/Prefs.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapTapSdk.h"

namespace tesmaru {

namespace {

using Json = nlohmann::json;

// Integers come back as decimal text, so an id sent as 1024 or as "1024" reads the same. A bool,
// null, fraction, array or object gives an empty string, just as an absent member does.
std::string TextMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return it->dump();
  return {};
}

// An int member (a number or a text holding one); `fallback` when it is absent or is not a
// 32-bit integer (logged).
int IntMember(const Json& object, const char* key, int fallback = 0) {
  return AnswerFields::Int(object, key).value_or(fallback);
}

// An array member, or a string member holding the array's JSON text.
Json ArrayMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return Json::array();
  if (it->is_array()) return *it;
  if (it->is_string()) {
    // Text that parses to something other than an array, such as "{}", falls through to the
    // warning and yields an empty array, so the caller can iterate without checking. An absent
    // member yields the same without a warning.
    Json parsed = engine::ParseBoundedJsonLogged(it->get_ref<const std::string&>(), key);
    if (parsed.is_array()) return parsed;
  }
  engine::Log::Warning(std::string(key) + " is not a JSON array");
  return Json::array();
}

std::string StoreKey(std::string_view suffix) { return std::string(Config::kGameName) + std::string(suffix); }

}  // namespace

// Handlers are matched by equality, so a freshly bound delegate finds the one registered earlier.
// Removing one that is not registered does nothing, which covers destruction at any stage of the
// preload.
InitApp::~InitApp() {
  MessageManager& bus = MessageManager::instance();
  bus.RemoveActionByMsgType(MsgType::PangleAdMsg::kAdPreloadMsg, MessageManager::Handler::Bind<&InitApp::OnAdPreloadMsg>(this));
  bus.RemoveActionByMsgType(MsgType::PangleAdMsg::kSplashAdEndMsg,
                            MessageManager::Handler::Bind<&InitApp::OnSplashAdEndMsg>(this));
}

// The result can still be null when neither a host nor the entry object exists;
// StartPreloadRoutine checks for that.
engine::Behaviour* InitApp::Host() const {
  if (engine::Behaviour* host = m_host.get()) return host;
  return Client::instance();
}

// Components are registered ahead of the scene templates that name them. ViewManager is added only
// if the global registry lacks it, so an existing registration is kept.
void InitApp::RegisterScenes() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
  LoginView::Register(registry);
  if (!registry.Contains("ViewManager")) registry.Register<ViewManager>("ViewManager");
  for (std::string_view name : {Config::kBridgeSceneName, Config::kLoginSceneName, Config::kGameSceneName}) {
    const std::string path = "Scenes/" + std::string(name) + "/" + std::string(name);
    // Not LoadFromAB: its empty placeholder would register a blank scene in place of the
    // missing one, and the scene change would end on an empty screen with no error.
    std::shared_ptr<engine::TemplateAsset> tpl = UResources::FindFromAB<engine::TemplateAsset>(path);
    // One missing template costs only its own scene; the loop still registers the others.
    if (!tpl) {
      engine::Log::Error("scene template " + path + " is missing");
      continue;
    }
    engine::TemplateInstantiator::RegisterScene(std::string(name), tpl, UResources::Resolver());
  }
}

// The configuration request goes last because its answer drives the rest of the launch: its
// handler calls setWxAppId, for which the registrar is installed here, and leads on to loading one
// of the scenes registered here.
void InitApp::Play() {
  RegisterScenes();
  UserInfoManager::instance().SetWxAppIdRegistrar(
      [](const std::string& id) { nativesdk::NativeSdkInterface::ReigsterWxAppId(id); });
  ProtocolManager::instance().Restart();
  InitTaptapSDK();
  GetSystemConfigList();
}

void InitApp::InitTaptapSDK() {
  const BuildSettings& settings = BuildSettings::instance();
  sdk::TapTapConfig config;
  config.clientId = settings.taptapClientId();
  config.clientToken = settings.taptapClientToken();
  config.serverUrl = settings.taptapServerUrl();
  config.region = sdk::TapTapConfig::Region::China;
  sdk::TapTapSdk::Get().Init(config);
  InitAntiSetting();
}

// Uses the same client id as the TapTap SDK. Play does not wait for the kit's verdict; it arrives
// through the callback and is passed on over the bus.
void InitApp::InitAntiSetting() {
  sdk::AntiAddictionConfig config;
  config.gameIdentifier = BuildSettings::instance().taptapClientId();
  config.useTimeLimit = true;
  config.usePaymentLimit = true;
  config.showSwitchAccount = false;
  sdk::AntiAddictionKit::Get().Init(
      config,
      [](const sdk::AntiAddictionResult& result) {
        // The payload holds the result record itself as its single element, so a listener has to
        // any_cast element 0 to sdk::AntiAddictionResult.
        MessageManager::Dispatch(MsgType::GlobalMsg::kAdditionCheckMsg, {result});
      },
      [](const std::string& text) { ScreenManager::instance().ShowTip(text, false, true); });
}

void InitApp::GetSystemConfigList() {
  std::shared_ptr<ProtocolBase> protocol = ProtocolBase::Create();
  // This request has to go out unenciphered: the key is derived from its own answer.
  protocol->encryptDES = false;
  protocol->Url = Config::GameUrl() + "login/getSystemConfigList";
  // The hash covers the version followed directly by the game name, with no separator: "1.0" and
  // "abc" would be hashed as "1.0abc".
  protocol->AddField("gameKey", Utility::GenerateMD5(std::string(Config::kVersion) + std::string(Config::kGameName)));
  protocol->AddResultHandler(ProtocolResultHandler::Bind<&InitApp::GetSystemConfigListResultHander>(this));
  protocol->Send();
}

// Stores the configuration in UserInfoManager and moves on to the login. A failed answer or a
// short secret returns before any user field is changed; an unreadable clientParam does not stop
// the launch, it only leaves the defaults.
void InitApp::GetSystemConfigListResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  Json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();

  const Json cashConfigList = ArrayMember(answer, "cashConfigList");
  const std::string secret = TextMember(answer, "localMsgSecret");
  // Nine characters are the minimum because the key is taken from positions 1 to 8, skipping the
  // first character: "abcdefghij" gives "bcdefghi". DES needs exactly 8 key bytes.
  if (secret.size() < 9) {
    engine::Log::Error("localMsgSecret is shorter than 9 characters; the configuration is not used");
    return;
  }
  user.encryptKey = secret.substr(1, 8);

  Json params = Json::object();
  // Reads the key stored just above, so that assignment has to come first.
  const std::optional<std::string> plain = DesProtect::ToDESDecrypt(TextMember(answer, "clientParam"), user.encryptKey);
  if (plain) params = engine::ParseBoundedJsonLogged(*plain, "clientParam");
  // With an empty object the reads below fall back to their defaults. clientVersion becomes 0,
  // which later makes PreloadAdRoutine skip the ads.
  if (!params.is_object()) {
    engine::Log::Error("clientParam could not be deciphered into a JSON object");
    params = Json::object();
  }

  user.clientVersion = IntMember(params, "clientVersion");
  user.privacyAgreementUrl = TextMember(params, "private_url");
  user.userAgreementUrl = TextMember(params, "user_service_url");
  // The banner, splash and native ids are overwritten only when their key is present, so an id
  // already held survives an answer without it. The fields read without this check are reset to 0
  // or empty text instead.
  if (params.contains("m_banner_ad")) {
    user.bannerAdId = TextMember(params, "m_banner_ad");
    engine::Log::Info("m_banner_ad: " + user.bannerAdId);
  }
  if (params.contains("m_kaiping_ad")) {
    user.splashAdId = TextMember(params, "m_kaiping_ad");
    engine::Log::Info("m_kaiping_ad: " + user.splashAdId);
  }
  if (params.contains("m_xinxiliu_ad")) {
    user.nativeAdId = TextMember(params, "m_xinxiliu_ad");
    engine::Log::Info("m_xinxiliu_ad: " + user.nativeAdId);
  }
  user.fullVideoIntervals = UserInfoManager::ParseIntList(TextMember(params, "autoFullVideoTime"), ',');
  user.isPlayAd = false;
  user.fullvideoId = TextMember(params, "m_fullVideoId");
  user.fullAdTypes = UserInfoManager::ParseIntList(TextMember(params, "FullVideoType"), ',');
  user.redPacketSysList().clear();

  const std::string appId = TextMember(params, "m_appId");
  engine::Log::Info("AppId: " + appId);
  // TextMember turns a numeric 0 into "0", so both forms count as no app id: nothing is stored and
  // the Pangle SDK is not initialised.
  if (!appId.empty() && appId != "0") {
    engine::Prefs::Default().SetString(StoreKey(PlayerPrefsConfig::kSplashAppData), appId);
    nativesdk::NativeSdkInterface::InitPangleSDKData(appId, kPangleAppName);
  }
  if (!user.splashAdId.empty()) {
    engine::Prefs::Default().SetString(StoreKey(PlayerPrefsConfig::kSplashAdIDData), user.splashAdId);
  }
  if (params.contains("weixinId")) {
    user.setWxAppId(TextMember(params, "weixinId"));
    engine::Log::Info("WxAppId: " + user.wxAppId());
  } else {
    engine::Log::Info("No wxParam");
  }
  user.FillRedPacketSysList(cashConfigList);
  // Comes last because the login request needs the key, and the later preload needs the ad ids and
  // clientVersion set above.
  GoToLogin();
}

void InitApp::GoToLogin() {
  const std::string uuid = UserInfoManager::instance().uuid();
  if (uuid.empty()) {
    EnterLogin();
  } else {
    UuidLogin(uuid);
  }
}

// Unlike the configuration request, this one leaves encryptDES at its default, so it belongs after
// the key has been stored.
void InitApp::UuidLogin(const std::string& uuid) {
  std::shared_ptr<ProtocolBase> protocol = ProtocolBase::Create();
  protocol->Url = Config::GameUrl() + "login/loginByUuid";
  protocol->AddField("uuid", uuid);
  protocol->AddResultHandler(ProtocolResultHandler::Bind<&InitApp::UuidLoginResultHander>(this));
  protocol->Send();
}

// The login data is applied before the scene change, so it is in place when the game scene loads.
// A failed answer applies nothing and does not enter the game.
void InitApp::UuidLoginResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  Json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager::instance().ApplyLoginResult(answer);
  EnterGame();
}

// Dispatch is synchronous, so the listeners of StarLoading have finished before the scene load
// begins and progress is first added.
void InitApp::EnterGame() {
  MessageManager::Dispatch(MsgType::LoadingMsg::StarLoading);
  GotoGameScene();
}

void InitApp::GotoGameScene() {
  SceneLoadManager::instance().Load(Config::kGameSceneName, engine::Action::Bind<&InitApp::LoadGameSceneCallBack>(this));
}

void InitApp::LoadGameSceneCallBack() { StartPreloadRoutine(); }

void InitApp::EnterLogin() {
  MessageManager::Dispatch(MsgType::LoadingMsg::StarLoading);
  GotoLoginScene();
}

void InitApp::GotoLoginScene() {
  SceneLoadManager::instance().Load(Config::kLoginSceneName,
                                    engine::Action::Bind<&InitApp::LoadLoginSceneCallBack>(this));
}

void InitApp::LoadLoginSceneCallBack() { StartPreloadRoutine(); }

void InitApp::StartPreloadRoutine() {
  engine::Behaviour* host = Host();
  if (!host) {
    engine::Log::Error("the ad preload cannot start: no entry object to run it");
    return;
  }
  host->StartRoutine(PreloadAdRoutine());
}

// Requests the splash, full-video and native ads one after another, skipping those without an id,
// and waits for each. Three unanswered requests therefore hold the loading for about 6 s. Progress
// is added as 0.5 + 0.5 when clientVersion is 0, otherwise as 0.5 + 0.2 + 1.0, the last part
// coming from OnSplashAdEndMsg if there is a splash ad.
engine::Routine InitApp::PreloadAdRoutine() {
  co_await engine::WaitForEndOfFrame();
  SceneLoadManager& loader = SceneLoadManager::instance();
  UserInfoManager& user = UserInfoManager::instance();
  loader.AddLoadProcess(0.5f);
  // Leaves before any handler is registered, so there is nothing to undo on this path.
  if (user.clientVersion == 0) {
    loader.AddLoadProcess(0.5f);
    co_return;
  }
  MessageManager& bus = MessageManager::instance();
  const MessageManager::Handler onPreload = MessageManager::Handler::Bind<&InitApp::OnAdPreloadMsg>(this);
  bus.RegisterActionByMsgType(MsgType::PangleAdMsg::kAdPreloadMsg, onPreload);
  engine::Log::Info("OnAdPreloadMsg: PAT_SPLASH " + std::to_string(engine::Time::time()));
  if (!user.splashAdId.empty()) {
    AdUnitRouter::Preload("splash_ad", user.splashAdId);
    co_await PreloadWait();
  }
  engine::Log::Info("OnAdPreloadMsg: fullvideoId " + std::to_string(engine::Time::time()));
  if (!user.fullvideoId.empty()) {
    // Carries no ad id, unlike the two AdUnitRouter calls; the request is left to whoever listens.
    MessageManager::Dispatch(MsgType::PangleAdMsg::kStartPreloadAdMsg);
    co_await PreloadWait();
  }
  engine::Log::Info("OnAdPreloadMsg: nativeAdId " + std::to_string(engine::Time::time()));
  if (!user.nativeAdId.empty()) {
    AdUnitRouter::Preload("native_express", user.nativeAdId);
    co_await PreloadWait();
  }
  engine::Log::Info("OnAdPreloadMsg: bannerAdId " + std::to_string(engine::Time::time()));
  // From here on a late preload message no longer reaches m_preLoad.
  bus.RemoveActionByMsgType(MsgType::PangleAdMsg::kAdPreloadMsg, onPreload);
  loader.AddLoadProcess(0.2f);
  if (user.splashAdId.empty()) {
    loader.AddLoadProcess(1.0f);
  } else {
    // Registered before the ad is played, so an end message sent from within that call is not
    // lost.
    bus.RegisterActionByMsgType(MsgType::PangleAdMsg::kSplashAdEndMsg,
                                MessageManager::Handler::Bind<&InitApp::OnSplashAdEndMsg>(this));
    if (PangleAdManager* ads = PangleAdManager::instance()) {
      ads->TryPlayPreLoadAd(PangleAdType::PAT_SPLASH, user.splashAdId);
    } else {
      engine::Log::Error("no ad orchestrator to show the splash ad");
      // Stands in for the end message that will not come: it adds the final progress and removes
      // the handler registered above.
      OnSplashAdEndMsg({});
    }
  }
}

// Checks once per frame, so a timeout can overrun the 2 s by up to a frame. After a timeout
// m_preLoad stays true until a message or the next wait sets it.
engine::Routine InitApp::PreloadWait() {
  m_preLoad = true;
  const double t0 = engine::Time::time();
  while (m_preLoad && engine::Time::time() - t0 <= kPreloadWaitSeconds) co_await engine::WaitForEndOfFrame();
}

void InitApp::OnAdPreloadMsg(const MessageManager::Payload& objs) {
  if (objs.empty()) return;
  // The ad type is not compared: a preload message with a payload ends whichever wait is running.
  m_preLoad = false;
  std::string name;
  // The pointer form of any_cast gives null for another type instead of throwing; the name is then
  // logged empty.
  if (const auto* type = std::any_cast<PangleAdType>(&objs[0])) name = std::string(PangleAdTypeName(*type));
  engine::Log::Info("OnAdPreloadMsg: " + name);
}

// Removes itself so that a second end message cannot add progress again. The bus allows this
// during a dispatch, as it holds its own reference to the running handler.
void InitApp::OnSplashAdEndMsg(const MessageManager::Payload&) {
  SceneLoadManager::instance().AddLoadProcess(1.0f);
  MessageManager::instance().RemoveActionByMsgType(MsgType::PangleAdMsg::kSplashAdEndMsg,
                                                   MessageManager::Handler::Bind<&InitApp::OnSplashAdEndMsg>(this));
}

}  // namespace tesmaru
