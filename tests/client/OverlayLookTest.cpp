// The banner and the native card have a free area of their own: in every view that shows
// one, no panel, button or text of the view lies under it; and the card waits for the
// loading screen to close instead of covering it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CashViewFixture.h"
#include "client/game/FailView.h"
#include "client/game/SuccessView.h"
#include "client/rewards/CashRecordView.h"
#include "client/rewards/CashView.h"
#include "client/scenes/LoadingUIRoot.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdOverlay.h"

namespace tesmaru::test {
namespace {

struct ScreenRect {
  float x0, y0, x1, y1;
  float Overlap(const ScreenRect& o) const {
    const float w = std::min(x1, o.x1) - std::max(x0, o.x0);
    const float h = std::min(y1, o.y1) - std::max(y0, o.y0);
    return w > 0 && h > 0 ? w * h : 0.0f;
  }
  float Area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.0f; }
  ScreenRect Clip(const ScreenRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// The object's rect on screen (output pixels).
ScreenRect OnScreen(const engine::Transform* t) {
  const engine::Rect r = engine::RectLayout::GetRect(t);
  const engine::Vec2 a = engine::RectTransformUtility::WorldToScreenPoint(t, t->TransformPoint({r.x, r.y, 0}));
  const engine::Vec2 b =
      engine::RectTransformUtility::WorldToScreenPoint(t, t->TransformPoint({r.x + r.width, r.y + r.height, 0}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

class OverlayLookTest : public CashViewFixture {
 protected:
  void TearDown() override {
    sdk::AdOverlay::Get().HideNative();
    sdk::AdOverlay::Get().HideBanner();
    CashViewFixture::TearDown();
  }
  static void ShowCard() { sdk::AdOverlay::Get().ShowNative("native_look", "一起来玩成语接龙", "每天三分钟，轻松学成语，好礼送不停", 0, 0, {}); }
  static void ShowBanner() { sdk::AdOverlay::Get().ShowBanner("banner_look", {}); }

  // Every panel (a graphic that catches the pointer), button and text of `view` that is on
  // show stays clear of the overlays on screen; the view's full-screen backdrop does not count.
  void ExpectClearOfOverlays(engine::GameObject* view, const std::string& where) {
    Frame(2);
    engine::Canvas::ForceUpdateCanvases();
    std::vector<std::pair<std::string, ScreenRect>> overlays;
    for (const char* path : {"AdOverlay/Native", "AdOverlay/Banner"}) {
      if (engine::GameObject* go = engine::GameObject::Find(path)) overlays.emplace_back(path, OnScreen(go->transform()));
    }
    ASSERT_FALSE(overlays.empty()) << where;
    const ScreenRect screen = OnScreen(view->transform());
    int checked = 0;
    // What a scroll view's mask clips away is not drawn, so it cannot lie under anything.
    std::function<void(engine::Transform*, ScreenRect)> walk = [&](engine::Transform* t, ScreenRect clip) {
      engine::GameObject* go = t->gameObject();
      if (!go->activeInHierarchy()) return;
      if (go->GetComponent<engine::RectMask2D>()) clip = clip.Clip(OnScreen(t));
      auto* text = go->GetComponent<engine::Text>();
      auto* image = go->GetComponent<engine::Image>();
      const bool element = (text && !text->text.empty()) || go->GetComponent<engine::Button>() ||
                           (image && image->raycastTarget);
      const ScreenRect full = OnScreen(t);
      const ScreenRect r = full.Clip(clip);
      if (element && full.Area() < 0.9f * screen.Area() && r.Area() > 0) {
        ++checked;
        for (const auto& [path, overlay] : overlays) {
          EXPECT_EQ(r.Overlap(overlay), 0.0f) << where << ": " << go->name() << " lies under " << path;
        }
      }
      for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i), clip);
    };
    walk(view->transform(), ScreenRect{-1e9f, -1e9f, 1e9f, 1e9f});
    EXPECT_GT(checked, 3) << where;
  }
};

TEST_F(OverlayLookTest, TheNativeCardAndTheBannerCoverNothingOfTheViewsThatShowThem) {
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.redPacketSysList() = {{1, "0.3元", 1, 1, 3000}, {2, "1元", 5, 2, 10000}, {3, "5元", 5, 1, 50000}};
  StartScene({{1, "1,1,一二三四", 1}});

  // The start screen and the level-passed view come with the card.
  ShowCard();
  ExpectClearOfOverlays(board->gameObject(), "start screen");
  ViewManager::instance()->ShowView(ViewType::SuccessView, {});
  Frame();
  ExpectClearOfOverlays(View(ViewType::SuccessView)->gameObject(), "level passed");
  View(ViewType::SuccessView)->HideView();
  sdk::AdOverlay::Get().HideNative();

  // The level-failed view, the withdrawal view and its records come with the banner.
  ShowBanner();
  ViewManager::instance()->ShowView(ViewType::FailView, {});
  Frame();
  ExpectClearOfOverlays(View(ViewType::FailView)->gameObject(), "level failed");
  View(ViewType::FailView)->HideView();

  server.Reply("cash/getUserCashInfo", R"({"code":0,"money":12345,"receiveMoneyDaily":{},"receiveMoneyAll":{}})");
  CashView* cash = ShowAndGet<CashView>(ViewType::CashView);
  ASSERT_NE(cash, nullptr);
  ASSERT_TRUE(Settle());
  ShowBanner();  // the view asked the ad layer, which the test stands in for
  ExpectClearOfOverlays(cash->gameObject(), "withdrawal");
  server.Reply("cash/getUserApplyCashList",
               R"({"code":0,"list":[{"createTime":"2026-12-22 21:30:05","amount":"0.3元","cashStatus":1,"checkCutDown":90061},)"
               R"({"createTime":"2026-12-21 09:12:44","amount":"0.3元","cashStatus":2},)"
               R"({"createTime":"2026-12-20 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-19 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-18 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-17 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-16 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-15 18:00:00","amount":"1元","cashStatus":2},)"
               R"({"createTime":"2026-12-14 18:00:00","amount":"1元","cashStatus":2}]})");
  auto* records = ShowAndGet<CashRecordView>(ViewType::CashRecordView);
  ASSERT_NE(records, nullptr);
  ASSERT_TRUE(Settle());
  // Rows scrolled below the list's frame are clipped by it; the frame itself must be clear.
  ExpectClearOfOverlays(records->transform()->Find("ListPanel")->gameObject(), "records");
}

TEST_F(OverlayLookTest, AViewOpenedFromTheStartScreenTakesTheCardAwayFirst) {
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.nativeAdId = "native_look";
  StartScene({{1, "1,1,一二三四", 1}});
  for (auto button : {&MainView::m_IdiomBookBtn, &MainView::m_SettingBtn, &MainView::m_TurntableBtn,
                      &MainView::m_BankBtn, &MainView::m_ShareBtn, &MainView::m_MoneyBtn}) {
    const int closes = ads.nativeCloses;
    ASSERT_TRUE(engine::PointerScript::Click((board->*button).get()));
    Frame();
    EXPECT_EQ(ads.nativeCloses, closes + 1) << (board->*button)->name();
    // Back to the start screen.
    for (ViewType type : {ViewType::IdiomBookView, ViewType::SettingView, ViewType::TurntableView, ViewType::BankView,
                          ViewType::SharePopView, ViewType::CashView}) {
      if (Shown(type)) View(type)->HideView();
    }
    Frame();
  }
}

TEST_F(OverlayLookTest, TheCardWaitsForTheLoadingScreenToClose) {
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.nativeAdId = "native_look";
  engine::GameObject* loading = engine::GameObject::Create("LoadingUIRoot");
  auto* root = loading->AddComponent<LoadingUIRoot>();
  root->m_InfoObj = engine::GameObject::Create("Info", loading->transform());
  ASSERT_TRUE(LoadingUIRoot::Showing());
  StartScene({{1, "1,1,一二三四", 1}});
  Frame(5);
  EXPECT_TRUE(ads.preloads.empty()) << "no card over the loading screen";
  root->m_InfoObj->SetActive(false);
  Frame(3);
  ASSERT_EQ(ads.preloads.size(), 1u);
  EXPECT_EQ(ads.preloads[0].type, PangleAdType::PAT_NATIVE);
  engine::Object::Destroy(loading);
  Frame();
}

}  // namespace
}  // namespace tesmaru::test
