// The board and result templates as a player sees them: every label fits its box in each
// screen and panel, and (with TESMARU_SCREENSHOT_DIR set) a PNG of each for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "MainViewFixture.h"
#include "client/game/FailView.h"
#include "client/game/SuccessView.h"
#include "LookSupport.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class MainViewLookTest : public MainViewFixture {
 protected:
  void Shot(const std::string& name) {
    if (CaptureIfAsked(name)) Frame();
  }
};

TEST_F(MainViewLookTest, EveryLabelFitsItsBoxOnBothScreensAndEveryResultPanel) {
  UserInfoManager& user = UserInfoManager::instance();
  user.money = 2147483647;  // coins go up to 2^31 - 1: ten digits, all shown
  user.redPacketSysList() = {{1, "0.3元", 0, 0, 3000000}, {2, "20元", 0, 0, 2147483647}};
  StartScene({{1, "2,3,马到成功|1,7,一马当先|1,17,大功告成", 8}});
  prefs().SetInt(PlayerPrefsConfig::kCurLevel, 1288);
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
  for (int version : {0, 1}) {
    const std::string v = "v" + std::to_string(version);
    user.clientVersion = version;
    ViewManager::instance()->ShowView(ViewType::MainView, {});
    Frame();
    ExpectTextsFit(board->gameObject(), "start screen " + v);
    Shot("MainView-start-" + v);
  }
  board->StartLevel();
  Seconds(7.5);
  ExpectTextsFit(board->gameObject(), "level screen");
  Shot("MainView-level");

  // The level-passed hint with a ten-digit figure: 2147483647 - 3000000 coins to go.
  user.money = 3000000;
  for (int version : {0, 1}) {
    const std::string v = "v" + std::to_string(version);
    user.clientVersion = version;
    ViewManager::instance()->ShowView(ViewType::SuccessView, {});
    Frame();
    if (version == 1) {
      const auto* success = dynamic_cast<SuccessView*>(View(ViewType::SuccessView));
      ASSERT_NE(success, nullptr);
      EXPECT_EQ(success->m_Tip->text, "再赚2144483647金币即可提现20元");
    }
    ExpectTextsFit(View(ViewType::SuccessView)->gameObject(), "level passed " + v);
    Shot("SuccessView-" + v);
    ViewManager::instance()->HideView(ViewType::SuccessView);
    ViewManager::instance()->ShowView(ViewType::FailView, {});
    Frame();
    ExpectTextsFit(View(ViewType::FailView)->gameObject(), "level failed " + v);
    Shot("FailView-" + v);
    ViewManager::instance()->HideView(ViewType::FailView);
  }
}

}  // namespace
}  // namespace tesmaru::test
