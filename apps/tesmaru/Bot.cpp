#include "Bot.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/scenes/LoadingUIRoot.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/ViewBase.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/PointerScript.h"
#include "sdk/taptap/TapTapSdk.h"

namespace fs = std::filesystem;

namespace tesmaru::launcher {

namespace {

// Time the UI gets between two of the bot's taps, as a player would leave it.
constexpr double kActionGap = 0.4;
// A login press that led nowhere (a failed or cancelled TapTap task) is repeated after this.
constexpr double kLoginRetry = 6.0;

template <typename T>
void CollectShown(std::vector<std::string>& names) {
  for (T* component : engine::Object::FindObjectsOfType<T>(false)) {
    if (component->isActiveAndEnabled()) names.push_back(component->gameObject()->name());
  }
}

}  // namespace

Bot::Bot(Options options) : m_options(std::move(options)) {
  m_logSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
    if (level != engine::LogLevel::Error) return;
    std::lock_guard lock(m_errorMutex);
    m_errors.emplace_back(message);
  });
  if (!m_options.screenshotDir.empty()) {
    std::error_code ec;
    fs::create_directories(m_options.screenshotDir, ec);
  }
}

Bot::~Bot() { engine::Log::RemoveSink(m_logSink); }

std::vector<std::string> Bot::errors() const {
  std::lock_guard lock(m_errorMutex);
  return m_errors;
}

void Bot::AttachTo(engine::Engine& engine) {
  m_engine = &engine;
  engine.AddSystem(engine::FramePhase::Update, [this] { Step(); });
}

void Bot::Step() {
  TrackScene();
  TakeScreenshots();
  switch (m_phase) {
    case Phase::WayIn:
      if (engine::Time::time() > m_options.timeoutSeconds) {
        Finish(false, "the game scene was not reached within " + std::to_string(m_options.timeoutSeconds) + " s");
        break;
      }
      ActWayIn();
      break;
    case Phase::Finishing:
      // One more frame drawn after the final screenshot was asked for, then quit.
      if (++m_finishFrames >= 2) {
        m_phase = Phase::Done;
        m_finished = true;
        if (m_engine) m_engine->Quit();
      }
      break;
    case Phase::Done:
      break;
  }
}

void Bot::TrackScene() {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  if (!active) return;
  if (m_scenes.empty() || m_scenes.back() != active->name()) m_scenes.push_back(active->name());
}

bool Bot::LoadingShown() const {
  for (LoadingUIRoot* loading : engine::Object::FindObjectsOfType<LoadingUIRoot>(false)) {
    if (loading->m_InfoObj && loading->m_InfoObj->activeInHierarchy()) return true;
  }
  return false;
}

void Bot::TakeScreenshots() {
  if (m_options.screenshotDir.empty()) return;
  std::vector<std::string> names;
  for (LoadingUIRoot* loading : engine::Object::FindObjectsOfType<LoadingUIRoot>(false)) {
    if (loading->m_InfoObj && loading->m_InfoObj->activeInHierarchy()) names.push_back(loading->gameObject()->name());
  }
  // What lies under the loading screen is shot once the screen has gone.
  if (!names.empty()) {
    Shot(names.front());
    return;
  }
  CollectShown<ViewBase>(names);
  CollectShown<WindowTips>(names);
  CollectShown<WindowBoxs>(names);
  CollectShown<WindowOnlySureBoxs>(names);
  CollectShown<VideoEnterBox>(names);
  CollectShown<LoginView>(names);
  CollectShown<FirstPopView>(names);
  for (const std::string& name : names) Shot(name);
}

void Bot::Shot(const std::string& name) {
  if (!m_shot.insert(name).second) return;
  const std::string path = (fs::path(m_options.screenshotDir) / (name + ".png")).string();
  if (!engine::ScreenCapture::CaptureScreenshot(path)) engine::Log::Warning("bot: no screenshot of " + name);
}

void Bot::CaptureFinal() {
  if (m_options.screenshotDir.empty()) return;
  engine::ScreenCapture::CaptureScreenshot((fs::path(m_options.screenshotDir) / "final.png").string());
}

bool Bot::Click(engine::GameObject* go, const char* what) {
  m_nextActionTime = engine::Time::time() + kActionGap;
  if (!go || !engine::PointerScript::Click(go)) {
    engine::Log::Warning(std::string("bot: cannot tap ") + what);
    return false;
  }
  engine::Log::Info(std::string("bot: tap ") + what);
  return true;
}

void Bot::ActWayIn() {
  if (engine::Time::time() < m_nextActionTime) return;
  if (SceneLoadManager::instance().isLoadingScene() || LoadingShown()) return;
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  const std::string scene = active ? active->name() : std::string();

  if (scene == Config::kGameSceneName) {
    if (m_options.levels > 0) {
      Finish(false, "playing levels is not part of this bot yet (--levels " + std::to_string(m_options.levels) + ")");
    } else {
      Finish(true, {});
    }
    return;
  }
  if (sdk::TapTapSdk::Get().loginWindowVisible()) {
    engine::GameObject* authorise = engine::GameObject::Find("TapTapOverlay/LoginWindow/AuthoriseBtn");
    Click(authorise, "TapTap authorise");
    return;
  }
  if (scene != Config::kLoginSceneName) return;
  LoginView* login = engine::Object::FindObjectOfType<LoginView>(false);
  if (!login) return;
  if (FirstPopView* pop = login->m_FirstPopView.get(); pop && pop->gameObject()->activeInHierarchy()) {
    Click(pop->m_AgreeBtn.get(), "agree on the first-launch pop-up");
    return;
  }
  if (!login->agreementTicked()) {
    Click(login->m_ReadAgreementBtn.get(), "the agreement tick");
    return;
  }
  const double now = engine::Time::time();
  if (m_loginPressedAt < 0.0 || now - m_loginPressedAt > kLoginRetry) {
    if (Click(login->m_WechatLoginBtn.get(), "login")) m_loginPressedAt = now;
  }
}

void Bot::Finish(bool ok, std::string failure) {
  m_ok = ok;
  m_failure = std::move(failure);
  if (!m_ok) engine::Log::Error("bot: " + m_failure);
  CaptureFinal();
  m_phase = Phase::Finishing;
}

bool Bot::WriteSummary(std::string& error) const {
  if (m_options.summaryFile.empty()) return true;
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  summary["ok"] = m_ok;
  if (!m_failure.empty()) summary["failure"] = m_failure;
  summary["scenes"] = m_scenes;
  summary["uuid"] = UserInfoManager::instance().uuid();
  summary["levelsRequested"] = m_options.levels;
  summary["levelsWon"] = 0;
  summary["levelsLost"] = 0;
  summary["money"] = UserInfoManager::instance().money;
  summary["errors"] = errors();
  const fs::path path(m_options.summaryFile);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << summary.dump(2) << '\n';
  out.close();
  if (!out) {
    error = "cannot write the summary " + path.string();
    return false;
  }
  return true;
}

}  // namespace tesmaru::launcher
