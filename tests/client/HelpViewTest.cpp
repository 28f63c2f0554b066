// The help view opens with its fixed content and closes with its back button.
#include <gtest/gtest.h>

#include "RewardViewsFixture.h"
#include "client/rewards/HelpView.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

using HelpViewTest = RewardViewsFixture;

// Opens the help view through the view manager, looks for its key topics in the displayed text,
// and closes it with a click.
TEST_F(HelpViewTest, OpensWithItsHelpTextAndClosesWithBack) {
  StartScene({{1, "1,1,一二三四", 1}});
  ViewManager::instance()->ShowView(ViewType::HelpView, {});
  Frame();
  auto* help = dynamic_cast<HelpView*>(View(ViewType::HelpView));
  ASSERT_NE(help, nullptr);
  // The texts are joined, so a topic may stand in whichever child Text holds it, but a phrase
  // split across two may go unfound.
  std::string all;
  for (engine::Text* text : help->gameObject()->GetComponentsInChildren<engine::Text>()) all += text->text;
  for (const char* topic : {"怎么玩", "金币", "提现", "10000金币兑换1元"}) {
    EXPECT_NE(all.find(topic), std::string::npos) << topic;
  }
  ASSERT_TRUE(engine::PointerScript::Click(help->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::HelpView));
}

}  // namespace
}  // namespace tesmaru::test
