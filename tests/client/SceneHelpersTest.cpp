/*
 * Checks a per-type component lookup that finds an instance but never makes one, a helper that
 * fills a parent with list items, and a search for a name in an object tree. Each test has its own
 * headless engine and a log capture for the error lines. The list tests build items through one
 * shared template function that counts its calls, so a test that places items by hand sets the
 * count back to 0 before it calls the helper. The singleton tests destroy objects and then step
 * the engine before they look again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "client/core/ComponentSingleton.h"
#include "client/util/Utility.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRegistry.h"

using namespace tesmaru;

namespace {

// Keeps the base's destruction hook, which clears the stored instance.
struct ViewProbe : ComponentSingleton<ViewProbe> {};

// Replaces the destruction hook without clearing the instance, as the ad orchestrator does.
struct StickyProbe : ComponentSingleton<StickyProbe> {
 protected:
  void OnDestroyed() override {}
};

// An empty component that serves as the marker type DrawItemPage looks for on each item.
struct ItemProbe : engine::Behaviour {};

class SceneHelpersTest : public ::testing::Test {
 protected:
  // Declared before the log capture, so the engine is up before capturing starts and is torn down
  // after it ends.
  test::SceneFixture scene;
  engine::LogCapture log;

  // An item template: a new object carrying an ItemProbe, placed off-origin and scaled so
  // that DrawObj's reset shows.
  Utility::ItemTemplate itemTemplate = [this](engine::Transform* parent) {
    ++made;
    auto* go = engine::GameObject::Create("Item", parent);
    go->AddComponent<ItemProbe>();
    go->transform()->SetLocalPosition({5, 6, 7});
    go->transform()->SetLocalScale({2, 2, 2});
    return go;
  };
  // Initialised after itemTemplate, which is harmless because the lambda touches it only when it
  // is called.
  int made = 0;
};

TEST_F(SceneHelpersTest, ComponentSingletonFindsButNeverCreates) {
  // The count of live objects shows that a lookup without a result has not quietly created an
  // object.
  const auto live = engine::ObjectRegistry::LiveCount();
  EXPECT_EQ(ViewProbe::instance(), nullptr);
  EXPECT_EQ(engine::ObjectRegistry::LiveCount(), live);

  auto* first = engine::GameObject::Create("ViewManager")->AddComponent<ViewProbe>();
  auto* second = engine::GameObject::Create("Other")->AddComponent<ViewProbe>();
  EXPECT_EQ(ViewProbe::instance(), second);  // the last one to wake
  // The stored instance is the second probe. Destroying that one, not the first, makes the next
  // lookup search the scene again instead of returning what it had stored.
  engine::Object::Destroy(second->gameObject());
  scene.Step();
  EXPECT_EQ(ViewProbe::instance(), first);  // cleared on destruction, then found again
  engine::Object::Destroy(first->gameObject());
  scene.Step();
  EXPECT_EQ(ViewProbe::instance(), nullptr);
  EXPECT_EQ(log.Count("ViewProbe 没有清理干净！"), 0);
}

TEST_F(SceneHelpersTest, AStaleInstanceIsReportedAndReadsAsNone) {
  auto* sticky = engine::GameObject::Create("PangleAdManager")->AddComponent<StickyProbe>();
  EXPECT_EQ(StickyProbe::instance(), sticky);
  engine::Object::Destroy(sticky->gameObject());
  // The object is gone after this step, but the stored instance still refers to it because the
  // probe's hook does nothing. The lookup must notice that, log it once and return null instead of
  // the dead component.
  scene.Step();
  EXPECT_EQ(StickyProbe::instance(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "StickyProbe 没有清理干净！"), 1);
}

TEST_F(SceneHelpersTest, DrawItemPageReusesOldItemsFirst) {
  auto* list = engine::GameObject::Create("Grid");
  // Five items for a page of three: the first three children are reused in order and the template
  // is not called. All five end up inactive, the three returned ones too, so showing them is left
  // to the caller. The inactive parent is switched on.
  for (int i = 0; i < 5; ++i) itemTemplate(list->transform());
  made = 0;
  list->SetActive(false);

  auto items = Utility::DrawItemPage<ItemProbe>(3, list->transform(), itemTemplate);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(made, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->transform(), list->transform()->GetChild(i));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(list->transform()->GetChild(i)->gameObject()->activeSelf());
  EXPECT_TRUE(list->activeSelf());
}

TEST_F(SceneHelpersTest, DrawItemPageMakesTheMissingItemsFromTheTemplate) {
  auto* list = engine::GameObject::Create("Grid");
  itemTemplate(list->transform());
  itemTemplate(list->transform());
  made = 0;

  // Two items exist and four are wanted, so the template is called twice and the new ones follow
  // the old ones in child order.
  auto items = Utility::DrawItemPage<ItemProbe>(4, list->transform(), itemTemplate);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(list->transform()->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i]->transform(), list->transform()->GetChild(i));
    EXPECT_FALSE(items[i]->gameObject()->activeSelf());
  }
  const auto pos = items[3]->transform()->localPosition();
  const auto scale = items[3]->transform()->localScale();
  // The template places an item at 5, 6, 7 and scales it by 2, which would give a sum of 18 and a
  // product of 8. A reset item gives 0 and 1.
  EXPECT_EQ(pos.x + pos.y + pos.z, 0.0f);
  EXPECT_EQ(scale.x * scale.y * scale.z, 1.0f);

  // An empty parent: every item is new. A template without the component stops with an error.
  auto* empty = engine::GameObject::Create("Empty");
  EXPECT_EQ(Utility::DrawItemPage<ItemProbe>(2, empty->transform(), itemTemplate).size(), 2u);
  auto* other = engine::GameObject::Create("Other");
  auto bare = [](engine::Transform* parent) { return engine::GameObject::Create("Bare", parent); };
  // The helper stops at the first new item without the component: two were asked for, yet the list
  // is empty and the error is logged once, not twice.
  EXPECT_TRUE(Utility::DrawItemPage<ItemProbe>(2, other->transform(), bare).empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the item template has no ItemProbe"), 1);
}

TEST_F(SceneHelpersTest, FindTransformAppliesItsFlagsToTheTopLevelOnly) {
  // The tree has two branches: Root, Hidden (inactive), Circle, and Root, Shown, Off (inactive),
  // circle. The two leaves differ only in the case of the first letter, so each result shows which
  // branch was searched and how names were compared.
  auto* root = engine::GameObject::Create("Root");
  auto* hidden = engine::GameObject::Create("Hidden", root->transform());
  auto* circle = engine::GameObject::Create("Circle", hidden->transform());
  auto* shown = engine::GameObject::Create("Shown", root->transform());
  auto* deepHidden = engine::GameObject::Create("Off", shown->transform());
  auto* lower = engine::GameObject::Create("circle", deepHidden->transform());
  hidden->SetActive(false);
  deepHidden->SetActive(false);

  struct Case {
    const char* name;
    bool withDisable;
    bool ignoreCase;
    engine::GameObject* want;
  };
  // With withDisable false the search for "Circle" passes over Hidden, and under Shown it meets
  // only "circle", which is not an exact match, so the result is null. With withDisable true it
  // enters Hidden and finds the object. "CIRCLE" stays null even with ignoreCase, since that flag
  // does not reach the leaves.
  const Case cases[] = {
      {"Root", false, false, root},
      {"rOOT", false, true, root},       // the root's own name may ignore case
      {"Circle", false, false, nullptr}, // under an inactive child of the root
      {"circle", false, false, lower},   // below an active child, inactive nodes count
      {"Circle", true, false, circle},
      {"CIRCLE", true, true, nullptr},   // deeper levels compare exactly
      {"Nowhere", true, false, nullptr},
  };
  for (const auto& c : cases) {
    engine::Transform* hit = Utility::FindTransform(root->transform(), c.name, c.withDisable, c.ignoreCase);
    EXPECT_EQ(hit, c.want ? c.want->transform() : nullptr) << c.name << " " << c.withDisable << c.ignoreCase;
  }
  // A null root is accepted and gives null.
  EXPECT_EQ(Utility::FindTransform(nullptr, "Root", true, true), nullptr);
}

}  // namespace
