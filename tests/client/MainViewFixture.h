#pragma once
// The game scene's view layer over the packaged content: a 1080 × 1920 canvas lying on the
// world plane at 0.03 world units per canvas unit (as the game scene places it), the view
// manager (which shows MainView at once), a fresh preference store, a phrase table of the
// test's own, and recording stand-ins for the ad layer. Skips when the content is not built.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ViewTestFixture.h"
#include "client/account/UserInfoManager.h"
#include "client/config/ConfigManager.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/core/MessageManager.h"
#include "client/game/GameAdvertiser.h"
#include "client/game/GameComponents.h"
#include "client/game/MainView.h"
#include "client/net/ProtocolManager.h"
#include "client/ui/ViewManager.h"
#include "client/util/BlackTortoise.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PointerScript.h"

namespace tesmaru::test {

// Records the advert requests; a video's outcome is given back when the test says so.
class RecordingAdvertiser : public IGameAdvertiser {
 public:
  struct Play {
    PangleAdType type;
    std::string codeId;
    PangleVideoCallBack callBack;
  };
  void PlayAdByType(PangleAdType type, PangleVideoCallBack callBack, const std::string& codeId) override {
    plays.push_back({type, codeId, std::move(callBack)});
  }
  void TryPlayPreLoadAd(PangleAdType type, const std::string& codeId) override { preloads.push_back({type, codeId, {}}); }
  void CloseNative() override { ++nativeCloses; }
  void CloseBanner() override { ++bannerCloses; }
  bool VideoOnScreen() const override { return videoOnScreen; }
  // Ends the last video with `outcome`.
  void End(AdCompleteType outcome) {
    auto callBack = plays.back().callBack;
    if (callBack) callBack(outcome, "");
  }

  std::vector<Play> plays;
  std::vector<Play> preloads;
  int nativeCloses = 0;
  int bannerCloses = 0;
  bool videoOnScreen = false;  // a video's end card still up after its end was reported
};

class RecordingFullScreenPlayer : public IFullScreenAdPlayer {
 public:
  void PlayFullScreenVideo(bool directShow, const std::string& codeId, std::function<void()> onEnded) override {
    directShows.push_back(directShow);
    codeIds.push_back(codeId);
    pending = std::move(onEnded);
  }
  void End() {
    auto ended = std::move(pending);
    pending = nullptr;
    if (ended) ended();
  }
  std::vector<bool> directShows;
  std::vector<std::string> codeIds;
  std::function<void()> pending;
};

class MainViewFixture : public ViewTestFixture {
 protected:
  // Rows of a phrase table: {id, content, slatNum}.
  struct Row {
    int id;
    std::string content;
    int slatNum;
  };

  void SetUp() override {
    ViewTestFixture::SetUp();
    if (!OpenPackagedContent()) GTEST_SKIP() << "packaged content not built";
    m_prefsDir = std::filesystem::temp_directory_path() / ("tesmaru-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_prefsDir);
    engine::Prefs::OpenDefault((m_prefsDir / "prefs.sqlite3").string());
    prefs().SetInt(PlayerPrefsConfig::kCurLevel, 1);
    RegisterGameComponents();
    ResetUser();
    GameAdvertiser::Install(&ads);
    UserInfoManager::instance().SetFullScreenAdPlayer(&fullScreen);
    engine::Random::InitState(7);
    ConfigManager::instance().Clear();
  }

  void TearDown() override {
    GameAdvertiser::Install(nullptr);
    UserInfoManager::instance().SetFullScreenAdPlayer(nullptr);
    ResetUser();
    ViewTestFixture::TearDown();
    ConfigManager::instance().Clear();
    MessageManager::instance().ClearAllAction();
    if (!m_prefsDir.empty()) {
      engine::Prefs::CloseDefault();
      std::filesystem::remove_all(m_prefsDir);
    }
  }

  static void ResetUser() {
    UserInfoManager& user = UserInfoManager::instance();
    user.clientVersion = 0;
    user.money = 0;
    user.isPlayAd = false;
    user.fullVideoCounter = 0;
    user.fullVideoIntervals.clear();
    user.fullAdTypes.clear();
    user.isFullScreenAdReady = false;
    user.fullvideoId.clear();
    user.nativeAdId.clear();
    user.bannerAdId.clear();
    user.redPacketSysList().clear();
  }

  // Frames of 1/60 s, giving a network a moment between them, until `done` holds; false
  // after `timeoutMs` of real time.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Lets the request queue go idle: every request answered and handled.
  bool Settle() {
    return RunUntil([] { return ProtocolManager::instance().queueSize() == 0; });
  }
  // Frames for `ms` of real time, to show that nothing more happens.
  void RunFor(int ms) { RunUntil([] { return false; }, ms); }

  // Installs the phrase table (scrambled like the shipped one), then builds the scene.
  // With no rows the shipped phrase table is used.
  void StartScene(const std::vector<Row>& rows) {
    if (!rows.empty()) InstallPhrases(rows);
    engine::GameObject* canvas = MakeCanvas("Canvas");
    canvas->transform()->SetLocalScale({0.03f, 0.03f, 0.03f});
    m_canvas = canvas->GetComponent<engine::Canvas>();
    engine::GameObject* root = MakeRect("ViewRoot", canvas, {0, 0});
    root->transform()->SetAnchorMin({0, 0});
    root->transform()->SetAnchorMax({1, 1});
    root->AddComponent<ViewManager>();
    Frame();
    board = dynamic_cast<MainView*>(ViewManager::instance()->GetView(ViewType::MainView));
    ASSERT_NE(board, nullptr);
  }

  static void InstallPhrases(const std::vector<Row>& rows) {
    std::string json = R"({"dataList":[)";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      json += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(rows[i].id) + R"(,"content":")" +
              rows[i].content + R"(","slatNum":)" + std::to_string(rows[i].slatNum) + "}";
    }
    json += "]}";
    const std::string scrambled = BlackTortoise::StrEncrypt(json);
    ConfigManager::instance().Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(scrambled.data()), scrambled.size()), ConfigTypeEnum::Phrase);
  }

  engine::Prefs& prefs() { return engine::Prefs::Default(); }
  ViewBase* View(ViewType type) { return ViewManager::instance()->GetView(type); }
  bool Shown(ViewType type) {
    ViewBase* view = View(type);
    return view && view->gameObject()->activeInHierarchy();
  }
  const engine::Canvas& canvas() const { return *m_canvas; }

  // The board characters that are loose, in board order.
  std::vector<const PhraseCharData*> Loose() const {
    std::vector<const PhraseCharData*> loose;
    for (const PhraseCharData& d : board->phraseCharDatas()) {
      if (!d.isFinish) loose.push_back(&d);
    }
    return loose;
  }
  static engine::GameObject* TileOf(const PhraseCharData* d) { return d->rectTran->gameObject(); }
  // The canvas point of a cell's centre.
  engine::Vec2 CellPoint(int cell) const {
    return engine::PointerScript::CanvasPointOf(board->kuanObjs()[static_cast<std::size_t>(cell - 1)].get());
  }

  MainView* board = nullptr;
  RecordingAdvertiser ads;
  RecordingFullScreenPlayer fullScreen;

 private:
  std::filesystem::path m_prefsDir;
  engine::Canvas* m_canvas = nullptr;
};

}  // namespace tesmaru::test
