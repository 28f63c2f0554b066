// The real level screen: the game's board view over the packaged content, a level of
// three crossing idioms started and one loose character held under a moving finger, so
// every frame has a drag to dispatch, a tile to move and a picture that changed.
//   BM_LevelScreenLogicAndLayout  one frame without drawing (input, hooks, routines, layout)
//   BM_LevelScreenFrame540x960    the same frame drawn whole in software at 540 × 960
//   BM_LevelScreenWindowFrame540x960  the same in a window drawn in software: what changed
//   BM_LevelScreenFloor540x960    the floor: that frame's triangles through SDL alone
//   BM_ConfigTablesCold           every config table read from its bundle and parsed, from
//                                 a closed bundle each time
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/GeometryFloor.h"
#include "client/account/IFullScreenAdPlayer.h"
#include "client/account/UserInfoManager.h"
#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/config/ConfigManager.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/game/GameAdvertiser.h"
#include "client/game/GameComponents.h"
#include "client/game/MainView.h"
#include "client/scenes/SceneComponents.h"
#include "client/ui/UiComponents.h"
#include "client/ui/ViewManager.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/headless/HeadlessFrontEnd.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/DisplayFrontEnd.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace {

namespace fs = std::filesystem;
using namespace tesmaru;

struct NoAdverts : IGameAdvertiser, IFullScreenAdPlayer {
  void PlayAdByType(PangleAdType, PangleVideoCallBack, const std::string&) override {}
  void TryPlayPreLoadAd(PangleAdType, const std::string&) override {}
  void CloseNative() override {}
  void CloseBanner() override {}
  void PlayFullScreenVideo(bool, const std::string&, std::function<void()>) override {}
};

class LevelScreen {
 public:
  // Logic: headless frames, not drawn. Drawn: every frame drawn whole in software. Window:
  // a real window front end (SDL's dummy video driver) drawing in software what changed.
  enum class Mode { Logic, Drawn, Window };
  explicit LevelScreen(Mode mode) {
    engine::RectLayout::Reset();
    engine::FrontEndOptions options;
    options.headless = mode != Mode::Window;
    options.headlessWidth = 540;
    options.headlessHeight = 960;
    options.drawEveryFrame = mode == Mode::Drawn;
    if (mode == Mode::Window) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_RENDER_DRIVER", "software", 1);
      options.windowWidth = 540;
      options.windowHeight = 960;
      options.vsync = false;
    }
    m_engine = std::make_unique<engine::Engine>(engine::CreateFrontEnd(options));
    engine::TweenManager::Install(*m_engine);
    engine::RegisterEngineComponents();
    RegisterSceneComponents();
    RegisterUiComponents();
    RegisterGameComponents();
    m_dataDir = fs::temp_directory_path() / ("tesmaru-bench-" + std::to_string(::getpid()));
    fs::create_directories(m_dataDir);
    UPlatform::instance().SetDataDir(m_dataDir.string());
    UPlatform::instance().SetContentDir(TESMARU_CONTENT_DIR);
    UResources::Init();
    m_atlasHandler = engine::SpriteAtlasRequests::Register(
        [](std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback) {
          callback(UResources::LoadFromAB<engine::SpriteAtlasAsset>("Common/Atlas/" + std::string(tag)));
        });
    engine::Prefs::OpenDefault((m_dataDir / "prefs.sqlite3").string());
    engine::Prefs::Default().SetInt(PlayerPrefsConfig::kCurLevel, 3);
    GameAdvertiser::Install(&m_ads);
    UserInfoManager::instance().SetFullScreenAdPlayer(&m_ads);
    // The level clock and the advert cadence stand still while a video plays: the level
    // lasts however long the benchmark runs.
    UserInfoManager::instance().isPlayAd = true;
    engine::Random::InitState(7);
    ConfigManager::instance().Clear();

    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->transform()->SetLocalScale({0.03f, 0.03f, 0.03f});
    engine::GameObject* root = engine::GameObject::Create("ViewRoot", canvas->transform());
    root->transform()->SetIsRect(true);
    root->transform()->SetAnchorMin({0, 0});
    root->transform()->SetAnchorMax({1, 1});
    root->transform()->SetSizeDelta({0, 0});
    root->AddComponent<ViewManager>();
    Frame();
    m_board = dynamic_cast<MainView*>(ViewManager::instance()->GetView(ViewType::MainView));
    if (!m_board) return;
    m_board->StartLevel();
    Frame(30);
    for (const PhraseCharData& d : m_board->phraseCharDatas()) {
      if (d.isFinish) continue;
      m_from = engine::PointerScript::CanvasPointOf(d.rectTran->gameObject());
      engine::PointerScript::Press(m_from);
      m_held = true;
      break;
    }
    Frame();
  }
  ~LevelScreen() {
    if (m_held) engine::PointerScript::Release(m_from);
    GameAdvertiser::Install(nullptr);
    UserInfoManager::instance().SetFullScreenAdPlayer(nullptr);
    UserInfoManager::instance().isPlayAd = false;
    engine::TweenManager::KillAll();
    m_engine.reset();
    UResources::Shutdown();
    engine::SpriteAtlasRequests::Unregister(m_atlasHandler);
    engine::Prefs::CloseDefault();
    ConfigManager::instance().Clear();
    engine::RectLayout::Reset();
    fs::remove_all(m_dataDir);
  }

  bool ok() const { return m_board && m_held; }
  // One frame with the finger a little further along a circle.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (m_held) {
        const float a = static_cast<float>(++m_step) * 0.2f;
        engine::PointerScript::Move(m_from + engine::Vec2{40 + 30 * std::cos(a), 30 * std::sin(a)});
      }
      m_engine->Step(1.0 / 60.0);
    }
  }
  engine::DisplayFrontEnd& frontEnd() { return static_cast<engine::DisplayFrontEnd&>(m_engine->frontEnd()); }

 private:
  std::unique_ptr<engine::Engine> m_engine;
  fs::path m_dataDir;
  int m_atlasHandler = 0;
  NoAdverts m_ads;
  MainView* m_board = nullptr;
  engine::Vec2 m_from;
  bool m_held = false;
  int m_step = 0;
};

void BM_LevelScreenLogicAndLayout(benchmark::State& state) {
  LevelScreen screen(LevelScreen::Mode::Logic);
  if (!screen.ok()) return state.SkipWithError("the level screen did not start (content not built?)");
  for (auto _ : state) screen.Frame();
  state.counters["placed_per_layout"] = engine::RectLayout::lastPlacedCount();
}
BENCHMARK(BM_LevelScreenLogicAndLayout)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenFrame540x960(benchmark::State& state) {
  LevelScreen screen(LevelScreen::Mode::Drawn);
  if (!screen.ok()) return state.SkipWithError("the level screen did not start (content not built?)");
  for (auto _ : state) screen.Frame();
  state.counters["draw_calls"] = screen.frontEnd().renderer()->drawCalls();
}
BENCHMARK(BM_LevelScreenFrame540x960)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenWindowFrame540x960(benchmark::State& state) {
  LevelScreen screen(LevelScreen::Mode::Window);
  if (!screen.ok()) return state.SkipWithError("the level screen did not start (no dummy video driver?)");
  auto* software = dynamic_cast<engine::SoftwareRenderer*>(screen.frontEnd().renderer());
  if (!software) return state.SkipWithError("the window does not draw in software");
  double pixels = 0;
  for (auto _ : state) {
    screen.Frame();
    const engine::PixelRect area = software->lastFrameArea();
    pixels += static_cast<double>(area.width) * area.height;
  }
  state.counters["redrawn_px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelScreenWindowFrame540x960)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenFloor540x960(benchmark::State& state) {
  LevelScreen screen(LevelScreen::Mode::Drawn);
  if (!screen.ok()) return state.SkipWithError("the level screen did not start (content not built?)");
  bench::RecordingRenderer recorder(540, 960);
  engine::UiSystem::current()->Render(recorder);
  bench::GeometryFloor floor(recorder, 540, 960);
  for (auto _ : state) floor.Draw();
  state.counters["draw_calls"] = static_cast<double>(floor.batchCount());
}
BENCHMARK(BM_LevelScreenFloor540x960)->Unit(benchmark::kMicrosecond);

void BM_ConfigTablesCold(benchmark::State& state) {
  engine::Engine engine;
  const fs::path dataDir = fs::temp_directory_path() / ("tesmaru-bench-config-" + std::to_string(::getpid()));
  fs::create_directories(dataDir);
  UPlatform::instance().SetDataDir(dataDir.string());
  UPlatform::instance().SetContentDir(TESMARU_CONTENT_DIR);
  const ConfigTypeEnum kinds[] = {ConfigTypeEnum::Errorcode, ConfigTypeEnum::Gamearg, ConfigTypeEnum::Phrase,
                                  ConfigTypeEnum::Tiplang};
  size_t rows = 0;
  for (auto _ : state) {
    UResources::Init();
    ConfigManager::instance().Clear();
    for (ConfigTypeEnum kind : kinds) ConfigManager::instance().LoadConfig(kind);
    rows = 0;
    for (ConfigTypeEnum kind : kinds)
      if (const auto* table = ConfigManager::instance().GetConfigDicByType(kind)) rows += table->size();
    UResources::Shutdown();
  }
  ConfigManager::instance().Clear();
  fs::remove_all(dataDir);
  if (rows == 0) return state.SkipWithError("no config rows loaded (content not built?)");
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ConfigTablesCold)->Unit(benchmark::kMillisecond);

}  // namespace
