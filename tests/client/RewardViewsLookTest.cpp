// The wheel, reward, share, help and settings templates as a player sees them: every label
// fits its box with large figures (paragraphs wrap and must fit in height), the pointer's hub sits on the wheel's centre, and (with
// TESMARU_SCREENSHOT_DIR set) a PNG of each for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "RewardViewsFixture.h"
#include "client/account/SettingView.h"
#include "client/rewards/RewardView.h"
#include "client/rewards/TurntableView.h"
#include "LookSupport.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class RewardViewsLookTest : public RewardViewsFixture {
 protected:
  static void ExpectTextsFit(engine::GameObject* root, const std::string& where) {
    test::ExpectTextsFit(root, where, Paragraphs::MayWrap);
  }
  void Shot(const std::string& name) {
    if (CaptureIfAsked(name)) Frame();
  }
  ViewBase* Show(ViewType type, const ViewBase::Args& args = {}) {
    ViewManager::instance()->ShowView(type, args);
    Frame();
    return View(type);
  }
};

TEST_F(RewardViewsLookTest, EveryLabelFitsItsBox) {
  UserInfoManager& user = UserInfoManager::instance();
  user.money = 2147483647;  // coins go up to 2^31 - 1: ten digits, all shown
  user.turntableNum = 10;
  user.shareUrl = "https://tesmaru.example/invite?code=AB12CD34&from=share";
  StartScene({{1, "1,1,一二三四", 1}});

  auto* wheel = dynamic_cast<TurntableView*>(Show(ViewType::TurntableView));
  ASSERT_NE(wheel, nullptr);
  ExpectTextsFit(wheel->gameObject(), "wheel");
  // The pointer turns about its hub, which must be the disk's centre.
  const engine::Vec3 hub = wheel->m_PointerTran->position();
  const engine::Vec3 disk = wheel->gameObject()->transform()->Find("Wheel/Disk")->position();
  EXPECT_NEAR(hub.x, disk.x, 1e-3f);
  EXPECT_NEAR(hub.y, disk.y, 1e-3f);
  Shot("TurntableView");
  for (int angle : {60, 150, 330}) {
    wheel->m_PointerTran->SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
    Frame();
    Shot("TurntableView-" + std::to_string(angle));
  }
  wheel->HideView();

  ViewBase* reward = Show(ViewType::RewardView, {2147483647});
  ExpectTextsFit(reward->gameObject(), "reward");
  Shot("RewardView");
  reward->HideView();

  ViewBase* share = Show(ViewType::SharePopView);
  ExpectTextsFit(share->gameObject(), "share");
  Shot("SharePopView");
  share->HideView();

  ViewBase* help = Show(ViewType::HelpView);
  ExpectTextsFit(help->gameObject(), "help");
  Shot("HelpView");
  help->HideView();

  auto* settings = dynamic_cast<SettingView*>(Show(ViewType::SettingView));
  ExpectTextsFit(settings->gameObject(), "settings");
  Shot("SettingView");
  settings->m_AppealPanel->SetActive(true);
  Frame();
  ExpectTextsFit(settings->gameObject(), "appeal panel");
  Shot("SettingView-appeal");
}

}  // namespace
}  // namespace tesmaru::test
