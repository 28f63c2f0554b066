#include "client/core/Client.h"

#include "client/ads/PangleAdManager.h"
#include "client/assets/RequestedAssets.h"
#include "client/assets/UResources.h"
#include "client/audio/AudioMgr.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/core/TimeManager.h"
#include "client/core/UpdateMgr.h"
#include "client/net/ProtocolManager.h"
#include "client/ui/ScreenManager.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

namespace tesmaru {

Client* Client::instance() { return s_instance.get(); }

void Client::Awake() {
  s_instance = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  InitGameSetting();
  Init();
}

void Client::InitGameSetting() {
  // Read before TimeManager::Init sets its epochs, so this counts from 0001-01-01.
  TimeManager& clock = TimeManager::instance();
  engine::Random::InitState(static_cast<std::uint32_t>(clock.GetTimeStamp(clock.GetDateTime())));

  engine::Prefs& prefs = engine::Prefs::Default();
  auto defaultInt = [&](std::string_view key, int value) {
    if (!prefs.HasKey(key)) prefs.SetInt(key, value);
  };
  auto defaultString = [&](std::string_view key, std::string_view value) {
    if (!prefs.HasKey(key)) prefs.SetString(key, value);
  };
  defaultInt(PlayerPrefsConfig::kMusicSwitch, 1);
  defaultInt(PlayerPrefsConfig::kSoundSwitch, 1);
  defaultInt(PlayerPrefsConfig::kCurLevel, 1);
  defaultInt(PlayerPrefsConfig::kCurTplId, 0);
  defaultString(PlayerPrefsConfig::kWechatOpenId, "");
  defaultString(PlayerPrefsConfig::kUuid, "");
}

void Client::Init() { InitManager(); }

void Client::InitManager() {
  // The managers, in their start-up order. Those whose layer is not built yet are absent
  // from this list and take their place in it when they arrive:
  UResources::Init();  // 1. the asset-bundle loader: the root bundle and its manifest
  ProtocolManager::instance().Init();  // 2. the request transport: its per-frame pump
  TimeManager::instance().Init();  // 3. the clock's epochs
  CreateLink<AudioMgr>();  // 4. the audio player, a child of this object
  CreateLink<PangleAdManager>();  // 5. the ad orchestrator, a child of this object
}

void Client::OnEnable() {
  m_atlasRequestHandler = engine::SpriteAtlasRequests::Register(
      [this](std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback) {
        RequestAtlas(tag, callback);
      });
}

void Client::OnDisable() {
  engine::SpriteAtlasRequests::Unregister(m_atlasRequestHandler);
  m_atlasRequestHandler = 0;
}

void Client::RequestAtlas(std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback) {
  callback(UResources::LoadFromAB<engine::SpriteAtlasAsset>(RequestedAssets::AtlasPath(tag)));
}

void Client::OnCreated() {
  // First activation, before the first frame: the loading screen, then the start-up
  // sequence.
  CreateLoadingView();
  // A store that cannot save (read-only, full disk) is told to the player, not only logged.
  engine::Prefs::Default().SetWriteFailureHandler([this](const std::string&) { m_saveFailureToShow = true; });
  m_InitApp.Play();
}

void Client::ShowSaveFailure() {
  // The tip waits until something can show it (the notice layer of the first scene).
  if (!m_saveFailureToShow || !MessageManager::instance().HasListeners(MsgType::NoticeMsg::ShowWindowDialog)) return;
  m_saveFailureToShow = false;
  engine::Log::Info("Prefs: told the player: " + std::string(kSaveFailedTip));
  ScreenManager::instance().ShowTip(std::string(kSaveFailedTip), false, true);
}

void Client::CreateLoadingView() {
  engine::GameObject* view = UResources::InstantiateFromAB(kLoadingViewPath, nullptr, false);
  if (view) view->transform()->SetPosition(engine::Vec3(-10000.0f, 0.0f, 0.0f));
}

void Client::Update() {
  UpdateMgr::instance().Update();
  ShowSaveFailure();
}
void Client::FixedUpdate() { UpdateMgr::instance().FixedUpdate(); }
void Client::LateUpdate() { UpdateMgr::instance().LateUpdate(); }

void Client::OnDestroyed() {
  // The end of the run: the request transport removes its per-frame pump; routines hosted
  // on this object stop with it.
  ProtocolManager::instance().Dispose();
  engine::Prefs::Default().SetWriteFailureHandler({});
  if (s_instance.get() == this) s_instance.reset();
}

void Client::ExitGame() {
  if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

}  // namespace tesmaru
