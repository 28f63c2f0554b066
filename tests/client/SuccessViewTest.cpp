// The level-passed view: its panel per version, the withdrawal hint, the native advert and
// full-screen placement 4, and its buttons.
#include <gtest/gtest.h>

#include "MainViewFixture.h"
#include "client/game/SuccessView.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class SuccessViewTest : public MainViewFixture {
 protected:
  SuccessView* ShowSuccess() {
    ViewManager::instance()->ShowView(ViewType::SuccessView, {});
    Frame();
    return dynamic_cast<SuccessView*>(View(ViewType::SuccessView));
  }
};

TEST_F(SuccessViewTest, TheHintNamesTheFirstOptionStillOutOfReach) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager::instance().redPacketSysList() = {{1, "0.3元", 0, 0, 300}, {2, "1元", 0, 0, 1000}};
  struct Case {
    int money;
    bool shown;
    std::string text;
  };
  for (const Case& c : {Case{250, true, "再赚50金币即可提现0.3元"}, Case{300, true, "再赚700金币即可提现1元"},
                        Case{1000, false, ""}, Case{5000, false, ""}}) {
    SCOPED_TRACE(c.money);
    UserInfoManager::instance().money = c.money;
    SuccessView* view = ShowSuccess();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_Tip->gameObject()->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(view->m_Tip->text, c.text);
    }
  }
}

TEST_F(SuccessViewTest, EachVersionShowsItsPanelAndOnlyTheAdVersionItsAdverts) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.nativeAdId = "native-1";
  user.fullvideoId = "full-1";
  user.fullVideoIntervals = {60, 30, 30, 40};
  user.fullAdTypes = {4};

  // Without adverts: the pure panel, no native card; placement 4 is the server's to switch.
  user.fullVideoCounter = 10;
  SuccessView* view = ShowSuccess();
  EXPECT_TRUE(view->m_PurePanel->activeSelf());
  EXPECT_FALSE(view->m_AdPanel->activeSelf());
  EXPECT_TRUE(ads.preloads.empty());
  EXPECT_TRUE(fullScreen.codeIds.empty());
  ASSERT_TRUE(engine::PointerScript::Click(view->m_NextBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  EXPECT_EQ(ads.nativeCloses, 0);

  // The ad version, placement 4 due: the native card and a full-screen video.
  user.clientVersion = 1;
  user.fullVideoCounter = 40;
  view = ShowSuccess();
  EXPECT_FALSE(view->m_PurePanel->activeSelf());
  EXPECT_TRUE(view->m_AdPanel->activeSelf());
  ASSERT_EQ(ads.preloads.size(), 1u);
  EXPECT_EQ(ads.preloads[0].type, PangleAdType::PAT_NATIVE);
  ASSERT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_EQ(user.fullVideoCounter, 0);
  EXPECT_TRUE(user.isPlayAd);
  fullScreen.End();
  EXPECT_FALSE(user.isPlayAd);

  // Shown again below the interval: no second video; the back button hides the native card.
  view = ShowSuccess();
  EXPECT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_EQ(ads.preloads.size(), 2u);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  EXPECT_EQ(ads.nativeCloses, 1);
}

}  // namespace
}  // namespace tesmaru::test
