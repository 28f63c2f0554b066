#include "Bot.h"
#include "BotQueries.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/game/FailView.h"
#include "client/game/GameAdvertiser.h"
#include "client/game/MainView.h"
#include "client/game/SuccessView.h"
#include "client/scenes/LoadingUIRoot.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/ViewBase.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEnd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/PointerScript.h"
#include "sdk/ads/AdKind.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdSdkControl.h"
#include "sdk/taptap/TapTapSdk.h"

namespace fs = std::filesystem;

namespace tesmaru::launcher {

namespace {

// Time the UI gets between two of the bot's taps, as a player would leave it.
constexpr double kActionGap = 0.4;
// A hint tap the board took raises the advert flag at once; one second is ample.
constexpr double kHintTakenWithin = 1.0;
constexpr int kMaxHintTries = 5;
// A login press that led nowhere (a failed or cancelled TapTap task) is repeated after this.
constexpr double kLoginRetry = 6.0;
// Pointer moves in one tile drag: headless one per frame; in a window one per frame too,
// but enough of them (with a pause after) that a tile takes about 0.6 s to watch.
constexpr int kDragStepsHeadless = 8;
constexpr int kDragStepsWatchable = 24;
constexpr double kAfterDropHeadless = 0.05;
constexpr double kAfterDropWatchable = 0.2;
// A start press that left the start screen up is repeated after this.
constexpr double kStartRetry = 2.0;
// Drags of one tile that may fail to keep it in its cell before the bot gives up.
constexpr int kMaxDragsPerTile = 5;

// What an advert listener event says about the advert's outcome, or null when nothing.
const char* Outcome(sdk::AdKind kind, const std::string& event) {
  const bool video = kind == sdk::AdKind::RewardVideo || kind == sdk::AdKind::FullScreenVideo;
  if (event == "OnAdShow") return "shown";
  if (event == "OnAdShowFailed") return "showFailed";
  if (event == "OnVideoComplete" || event == "OnAdTimeOver") return "complete";
  if (event == "OnSkippedVideo" || event == "OnAdSkip") return "skipped";
  if (event == "OnVideoError") return "videoError";
  if (event == "OnAdDismiss" || (event == "OnAdClose" && !video)) return "closed";
  if (event == "OnAdClicked" || event == "OnAdVideoBarClick") return "clicked";
  return nullptr;
}

}  // namespace

Bot::Bot(Options options) : m_options(std::move(options)) {
  m_logSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
    if (level != engine::LogLevel::Error) return;
    std::lock_guard lock(m_errorMutex);
    m_errors.emplace_back(message);
  });
  if (!m_options.screenshotDir.empty()) m_screens = std::make_unique<ScreenshotRecorder>(m_options.screenshotDir);
}

Bot::~Bot() { engine::Log::RemoveSink(m_logSink); }

std::vector<std::string> Bot::errors() const {
  std::lock_guard lock(m_errorMutex);
  return m_errors;
}

void Bot::AttachTo(engine::Engine& engine) {
  m_engine = &engine;
  m_watchable = !engine.frontEnd().IsHeadless();
  engine.AddSystem(engine::FramePhase::Update, [this] { Step(); });
}

void Bot::Step() {
  TrackScene();
  if (m_screens) {
    m_screens->Frame();
    // A window is pictured before the bot acts on it (a drag under way goes on).
    if (m_screens->waiting() && !m_drag.active && (m_phase == Phase::WayIn || m_phase == Phase::Playing)) {
      if (m_phase == Phase::Playing) TrackAdEvents();
      return;
    }
  }
  switch (m_phase) {
    case Phase::WayIn:
      if (engine::Time::time() - m_wayInSince > m_options.timeoutSeconds) {
        Finish(false, std::string(m_loggedOut ? "after the logout, " : "") + "the game scene was not reached within " +
                          std::to_string(static_cast<int>(m_options.timeoutSeconds)) + " s");
        break;
      }
      ActWayIn();
      break;
    case Phase::Playing:
      TrackAdEvents();
      if (engine::Time::time() - m_waitSince > m_options.waitLimitSeconds) {
        Finish(false, "waited more than " + std::to_string(static_cast<int>(m_options.waitLimitSeconds)) +
                          " s of game time for " + m_waitingFor + " (" + std::to_string(m_levelsWon) + " of " +
                          std::to_string(m_options.levels) + " levels won)");
        break;
      }
      ActPlaying();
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

bool Bot::LoadingShown() const { return LoadingUIRoot::Showing(); }

void Bot::CaptureFinal() {
  if (m_screens) m_screens->CaptureFinal();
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
    if (m_loggedOut) {
      engine::Log::Info("bot: signed in again after the logout");
      Finish(true, {});
    } else if (m_options.levels > 0) {
      m_coinsBefore = UserInfoManager::instance().money;
      m_phase = Phase::Playing;
      m_adEventsSeen = 0;
      Await("the board view");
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

void Bot::Await(const std::string& what) {
  if (m_waitingFor == what) return;
  m_waitingFor = what;
  m_waitSince = engine::Time::time();
}

void Bot::TrackAdEvents() {
  const std::vector<sdk::AdEvent>& events = sdk::AdSdkControl::Get().events();
  if (events.size() < m_adEventsSeen) m_adEventsSeen = 0;  // the record was cleared
  for (; m_adEventsSeen < events.size(); ++m_adEventsSeen) {
    const sdk::AdEvent& event = events[m_adEventsSeen];
    const bool video = event.kind == sdk::AdKind::RewardVideo || event.kind == sdk::AdKind::FullScreenVideo;
    if (video && event.name == "OnAdShow") m_videoEnded = false;
    if (video && (event.name == "OnVideoComplete" || event.name == "OnVideoError")) m_videoEnded = true;
    if (video && (event.name == "OnAdClose" || event.name == "OnAdShowFailed")) m_watchVideoToEnd = false;
    if (event.kind == sdk::AdKind::RewardVideo) {
      if (event.name == "OnAdShow") m_rewardedOnScreen = true;
      if (event.name == "OnAdClose" || event.name == "OnAdShowFailed" || event.name == "OnVideoError") m_rewardedOnScreen = false;
    }
    if (const char* outcome = Outcome(event.kind, event.name)) ++m_ads[std::string(sdk::AdKindName(event.kind))][outcome];
  }
}

bool Bot::ActOnAdverts() {
  sdk::AdOverlay& overlay = sdk::AdOverlay::Get();
  if (overlay.splashVisible()) {
    Await("the splash advert to end");
    if (engine::GameObject* skip = engine::GameObject::Find("AdOverlay/Splash/SkipBtn")) Click(skip, "skip on the splash advert");
    return true;
  }
  if (!overlay.videoVisible()) {
    m_videoEnded = false;  // the next video starts from its beginning
    return false;
  }
  Await("the video advert to end");
  engine::GameObject* skip = engine::GameObject::Find("AdOverlay/Video/SkipBtn");
  engine::GameObject* close = engine::GameObject::Find("AdOverlay/Video/CloseBtn");
  // A revive needs the video watched whole; any other one is skipped once it may be.
  if (skip && !m_watchVideoToEnd) {
    Click(skip, "skip on the video advert");
  } else if (close && m_videoEnded) {
    Click(close, "close on the finished video advert");
  }
  return true;
}

bool Bot::CloseAdvertCard() {
  if (!sdk::AdOverlay::Get().nativeVisible()) return false;
  // The card lies above the views; a player closes it before reaching their buttons.
  return Click(engine::GameObject::Find("AdOverlay/Native/CloseBtn"), "close on the advert card");
}

void Bot::StepDrag() {
  const int steps = m_watchable ? kDragStepsWatchable : kDragStepsHeadless;
  const engine::Vec2 at =
      engine::Vec2::LerpUnclamped(m_drag.from, m_drag.to, static_cast<float>(std::max(m_drag.step - 1, 0)) / steps);
  sdk::AdOverlay& overlay = sdk::AdOverlay::Get();
  if (m_drag.step > 0 && (overlay.videoVisible() || overlay.splashVisible())) {
    // An advert came up under the finger: let go; the tile goes back to its slot.
    engine::PointerScript::Release(at);
    m_drag.active = false;
    return;
  }
  if (m_drag.step == 0) {
    engine::PointerScript::Move(m_drag.from);
    engine::PointerScript::Press(m_drag.from);
  } else if (m_drag.step <= steps) {
    engine::PointerScript::Move(engine::Vec2::LerpUnclamped(m_drag.from, m_drag.to, static_cast<float>(m_drag.step) / steps));
  } else {
    engine::PointerScript::Release(m_drag.to);
    m_drag.active = false;
    m_nextActionTime = engine::Time::time() + (m_watchable ? kAfterDropWatchable : kAfterDropHeadless);
    return;
  }
  ++m_drag.step;
}

void Bot::ActPlaying() {
  if (m_drag.active) {
    StepDrag();
    return;
  }
  if (engine::Time::time() < m_nextActionTime) return;
  if (SceneLoadManager::instance().isLoadingScene() || LoadingShown()) {
    Await("the loading screen to close");
    return;
  }
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  if (!active || active->name() != Config::kGameSceneName) {
    if (m_logoutPressed && active && active->name() == Config::kLoginSceneName) {
      // Logged out: the way in again, as on a first start.
      engine::Log::Info("bot: logged out; signing in again");
      m_loggedOut = true;
      m_loginPressedAt = -1.0;
      m_wayInSince = engine::Time::time();
      m_phase = Phase::WayIn;
      return;
    }
    Await("the game scene");
    return;
  }
  if (ActOnAdverts()) return;
  if (Busy()) {
    Await("an answer from the server");
    return;
  }

  SuccessView* success = engine::Object::FindObjectOfType<SuccessView>(false);
  if (Shown(success)) {
    if (!m_successSeen) {
      m_successSeen = true;
      m_revivedThisLevel = false;
      ++m_levelsWon;
      engine::Log::Info("bot: level won (" + std::to_string(m_levelsWon) + " of " + std::to_string(m_options.levels) + ")");
    }
    Await("the level-passed view to close");
    if (CloseAdvertCard()) return;
    // A full run claims the first level's reward through the rewarded video; the claim
    // closes the view and the reward view announces the coins. A claim that came to
    // nothing leaves the view up, and the bot goes on as usual.
    if (m_options.full && !m_levelClaimAsked && Active(success->m_ShowAdBtn)) {
      m_levelClaimAsked = true;
      m_rewardSource = "level";
      Click(success->m_ShowAdBtn.get(), "the video reward on the level-passed view");
      return;
    }
    Click(Active(success->m_NextBtn) ? success->m_NextBtn.get() : success->m_BackBtn.get(), "close on the level-passed view");
    return;
  }
  m_successSeen = false;

  FailView* fail = engine::Object::FindObjectOfType<FailView>(false);
  if (Shown(fail)) {
    if (!m_failSeen) {
      m_failSeen = true;
      ++m_levelsLost;
      engine::Log::Info("bot: level lost (" + std::to_string(m_levelsLost) + " so far)");
    }
    Await("the level-failed view to close");
    if (CloseAdvertCard()) return;
    // A level is revived once (the video watched whole); failing it again restarts it.
    if (Active(fail->m_ReviveBtn) && !m_revivedThisLevel) {
      if (Click(fail->m_ReviveBtn.get(), "revive on the level-failed view")) {
        m_watchVideoToEnd = true;
        m_revivedThisLevel = true;
      }
    } else if (Active(fail->m_SkipBtn)) {
      if (Click(fail->m_SkipBtn.get(), "restart on the level-failed view")) m_revivedThisLevel = false;
    } else {
      if (Click(fail->m_PureReviveBtn.get(), "restart on the level-failed view")) m_revivedThisLevel = false;
    }
    return;
  }
  m_failSeen = false;

  if (ActOnRewardView()) return;

  MainView* board = engine::Object::FindObjectOfType<MainView>(false);
  if (!Shown(board)) {
    Await("the board view");
    return;
  }
  const double now = engine::Time::time();
  // Counted from the board's own tally: a hint that places the last loose tile wins the
  // level at once, and the next level resets the board's flag before the bot looks again.
  if (m_hintAsked && !m_hintCounted && board->hintsGiven() > m_hintsBefore) {
    m_hintCounted = true;
    ++m_hints;
    engine::Log::Info("bot: the hint put a tile in its cell");
  }
  if (Active(board->m_LevelRoot)) {
    m_startPressedAt = -1.0;
    if (m_levelsLost < m_options.losses) {
      // Asked to lose: the bot leaves the board alone until the clock has run out.
      Await("the clock of level " + std::to_string(board->curLevel()) + " to run out");
      return;
    }
    if (board->hintGliding()) {
      Await("the hinted tile to land");
      return;
    }
    // A full run asks for the hint once, on its first level: the video is watched whole.
    // The board ignores the tap while another advert is up or before its clock runs, so
    // the bot taps only when nothing covers the board, and taps again (a few times at
    // most) when the tap was not taken: no video came and no hint was given.
    UserInfoManager& user = UserInfoManager::instance();
    const bool boardFree = !user.isPlayAd && !GameAdvertiser::VideoOnScreen();
    if (m_hintAsked && !m_hintCounted && boardFree && m_hintTries < kMaxHintTries &&
        now - m_hintAskedAt > kHintTakenWithin) {
      engine::Log::Info("bot: the hint tap was not taken; asking again");
      m_hintAsked = false;
    }
    if (m_options.full && !m_hintAsked && boardFree && m_hintTries < kMaxHintTries && Active(board->m_HintBtn)) {
      if (m_hintTries == 0) m_hintsBefore = board->hintsGiven();
      m_hintAsked = true;
      m_hintAskedAt = now;
      ++m_hintTries;
      if (Click(board->m_HintBtn.get(), "the hint on the level screen")) m_watchVideoToEnd = true;
      return;
    }
    // While an advert is up or on its way (the hint's video loads for a moment with the
    // board still in view), a player waits: a level finished meanwhile would leave the
    // hint's video without its tile.
    if (!boardFree) {
      Await("the advert over the board");
      return;
    }
    for (const PhraseCharData& d : board->phraseCharDatas()) {
      if (d.isFinish || !d.rectTran) continue;
      const std::size_t cell = static_cast<std::size_t>((d.row - 1) * MainView::kMaxColumn + d.column - 1);
      if (cell >= board->kuanObjs().size() || !board->kuanObjs()[cell]) continue;
      const engine::GameObject* tile = d.rectTran->gameObject();
      if (m_thinkUntil < 0 && ++m_dragTries[tile] > kMaxDragsPerTile) {
        Finish(false, "the tile " + d.charInfo + " did not stay in its cell after " + std::to_string(kMaxDragsPerTile) +
                          " drags (level " + std::to_string(board->curLevel()) + ")");
        return;
      }
      if (m_options.thinkSeconds > 0) {
        if (m_thinkUntil < 0) m_thinkUntil = now + m_options.thinkSeconds;
        if (now < m_thinkUntil) {
          Await("the bot to think about " + d.charInfo);
          return;
        }
        m_thinkUntil = -1.0;
      }
      engine::Log::Info("bot: drag " + d.charInfo + " to row " + std::to_string(d.row) + ", column " +
                        std::to_string(d.column));
      Await("the tile " + d.charInfo + " to stay in its cell (level " + std::to_string(board->curLevel()) + ")");
      m_drag = Drag{true, tile, engine::PointerScript::CanvasPointOf(tile),
                    engine::PointerScript::CanvasPointOf(board->kuanObjs()[cell].get()), 0};
      StepDrag();
      return;
    }
    Await("the level-passed view");
    return;
  }
  m_dragTries.clear();
  if (m_levelsWon >= m_options.levels) {
    if (m_options.full && m_errand != Errand::Done) {
      ActTour();
      return;
    }
    Finish(true, {});
    return;
  }
  if (m_startPressedAt >= 0.0 && now - m_startPressedAt < kStartRetry) return;
  // A start press that did nothing: a player would close the advert card in the way.
  if (m_startPressedAt >= 0.0 && sdk::AdOverlay::Get().nativeVisible()) {
    if (Click(engine::GameObject::Find("AdOverlay/Native/CloseBtn"), "close on the advert card")) return;
  }
  Await("level " + std::to_string(m_levelsWon + 1) + " of " + std::to_string(m_options.levels) + " to start");
  if (Click(board->m_StartBtn.get(), "start")) m_startPressedAt = now;
}

void Bot::Finish(bool ok, std::string failure) {
  m_ok = ok;
  m_coinsAfter = UserInfoManager::instance().money;
  m_failure = std::move(failure);
  if (!m_ok) engine::Log::Error("bot: " + m_failure);
  CaptureFinal();
  m_phase = Phase::Finishing;
}

void Bot::CheckProgressSaved() {
  engine::Prefs& prefs = engine::Prefs::Default();
  prefs.Commit();
  m_prefsFailedCommits = prefs.failedCommits();
  m_progressSaved = prefs.writable() && !prefs.hasPendingWrites();
  if (m_progressSaved || !m_ok) return;
  m_ok = false;
  m_failure = "the progress could not be saved: " +
              (prefs.lastWriteError().empty() ? std::string("the store is not writable") : prefs.lastWriteError());
  engine::Log::Error("bot: " + m_failure);
}

bool Bot::WriteSummary(std::string& error) const {
  if (m_options.summaryFile.empty()) return true;
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  summary["ok"] = m_ok;
  if (!m_failure.empty()) summary["failure"] = m_failure;
  summary["scenes"] = m_scenes;
  summary["uuid"] = UserInfoManager::instance().uuid();
  summary["levels_requested"] = m_options.levels;
  summary["levels_won"] = m_levelsWon;
  summary["levels_lost"] = m_levelsLost;
  nlohmann::ordered_json ads = nlohmann::ordered_json::object();
  for (const auto& [kind, outcomes] : m_ads) {
    for (const auto& [outcome, count] : outcomes) ads[kind][outcome] = count;
  }
  summary["ads"] = ads;
  // The advert pace a player meets: full-screen videos per level played (won or lost).
  const int played = m_levelsWon + m_levelsLost;
  int fullscreenShown = 0;
  if (auto it = m_ads.find("fullscreen"); it != m_ads.end()) {
    if (auto shown = it->second.find("shown"); shown != it->second.end()) fullscreenShown = shown->second;
  }
  summary["fullscreen_per_level"] =
      played > 0 ? std::floor(100.0 * fullscreenShown / played + 0.5) / 100.0 : 0.0;
  summary["hints"] = m_hints;
  summary["idiom_book"] = m_idiomBookRows;
  summary["money"] = UserInfoManager::instance().money;
  summary["coins_before"] = m_coinsBefore;
  summary["coins_after"] = m_coinsAfter;
  summary["rewards_claimed"] = m_rewardsClaimed;
  summary["wheel_spins"] = m_wheelSpins;
  summary["pot_taken"] = m_potTaken;
  nlohmann::ordered_json withdrawals = nlohmann::ordered_json::array();
  for (const WithdrawalRecord& w : m_withdrawals) {
    withdrawals.push_back({{"option", w.option}, {"name", w.name}, {"coins", w.coins}, {"accepted", w.accepted}});
  }
  summary["withdrawals"] = withdrawals;
  summary["records_seen"] = m_recordsSeen;
  summary["shared"] = m_shared;
  summary["progress_saved"] = m_progressSaved;
  summary["prefs_failed_commits"] = m_prefsFailedCommits;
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
