// Templates: instantiation (names, active flags, placement, rects, children), binding of
// every kind of field before the objects wake, binding errors with node path and field,
// static checks, and scenes built from templates.
#include <gtest/gtest.h>

#include <fstream>

#include "AssetTestData.h"
#include "engine/app/Engine.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EngineComponents.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Has no Bind of its own, so its field is named where the type is registered. The default of 0
// shows in a test when no value was bound.
class Marker : public Behaviour {
 public:
  int m_Id = 0;
};
// Deriving from Marker lets a Ref<Marker> field hold it, while its own registered name lets a
// reference select it explicitly.
class SubMarker : public Marker {};

// A view class and one derived from it, each binding in its own Bind.
class BaseView : public Behaviour {
 public:
  // Maps a template key to a member; the member's type decides how the JSON value is read and
  // checked. Keys that are not listed are reported as "not a field of this component".
  static void Bind(FieldBinder<BaseView>& b) { b.Field("m_Root", &BaseView::m_Root); }
  Ref<GameObject> m_Root;
};
class DerivedView : public BaseView {
 public:
  // Binding is not inherited by itself: Inherit<BaseView>() adds the base's keys, and without it
  // "m_Root" would be an unknown field on this component.
  static void Bind(FieldBinder<DerivedView>& b) {
    b.Inherit<BaseView>().Field("m_Count", &DerivedView::m_Count);
  }
  int m_Count = 0;
};

// Registered without names, so a template gives the number: 2 binds as Float.
enum class Kind : int { None = 0, Integer = 1, Float = 2 };

// One member for each kind of value a template can bind: references to nodes and components,
// numbers, text, flags, colours, vectors, enums, lists and assets. The awake members record the
// state at wake-up, so a test can tell binding before Awake from binding after it.
class TestView : public Behaviour {
 public:
  static void Bind(FieldBinder<TestView>& b) {
    b.Field("m_StartBtn", &TestView::m_StartBtn)
        .Field("m_Board", &TestView::m_Board)
        .Field("m_Self", &TestView::m_Self)
        .Field("m_Round", &TestView::m_Round)
        .Field("m_Speed", &TestView::m_Speed)
        .Field("m_Title", &TestView::m_Title)
        .Field("m_Flag", &TestView::m_Flag)
        .Field("m_Tint", &TestView::m_Tint)
        .Field("m_Offset", &TestView::m_Offset)
        .Field("m_Kind", &TestView::m_Kind)
        .Field("m_Items", &TestView::m_Items)
        .Field("m_Markers", &TestView::m_Markers)
        .Field("m_Icon", &TestView::m_Icon)
        .Field("m_Table", &TestView::m_Table)
        .Field("m_Cell", &TestView::m_Cell)
        .Field("m_Small", &TestView::m_Small);
  }
  Ref<GameObject> m_StartBtn;
  Ref<Marker> m_Board;
  Ref<GameObject> m_Self;
  // The default differs from what the templates write, so a field left alone by a failed binding
  // can be told from a bound one.
  int m_Round = -1;
  float m_Speed = 0;
  std::string m_Title = "default";
  bool m_Flag = false;
  Color m_Tint;
  Vec2 m_Offset;
  Kind m_Kind = Kind::None;
  std::vector<Ref<GameObject>> m_Items;
  std::vector<Ref<Marker>> m_Markers;
  std::shared_ptr<Sprite> m_Icon;
  std::shared_ptr<TextAsset> m_Table;
  std::shared_ptr<TemplateAsset> m_Cell;
  // Narrower than the numbers a template can hold, which gives the range check something to
  // refuse: 300 is over 255.
  std::uint8_t m_Small = 0;

  // What Awake saw: fields are bound before any hook runs.
  bool awakeSawStartBtn = false;
  int awakeRound = 0;

 protected:
  // Copies what is visible at this moment. Reading the fields after Instantiate returns would not
  // show whether they were set before or after the hook.
  void Awake() override {
    awakeSawStartBtn = static_cast<bool>(m_StartBtn);
    awakeRound = m_Round;
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  // Builds a private registry and a resolver with a fixed handful of assets, so the tests don't
  // depend on bundles or on types registered elsewhere. TestView and DerivedView bring their own
  // Bind; Marker and SubMarker get their field list here.
  TemplateTest() {
    registry.Register<TestView>("TestView");
    registry.Register<Marker>("Marker", Field("m_Id", &Marker::m_Id));
    registry.Register<SubMarker>("SubMarker", Field("m_Id", &Marker::m_Id));
    registry.Register<DerivedView>("DerivedView");
    RegisterEngineComponents(registry);
    auto atlasPng = assettest::MakePng(8, 8);
    atlas = SpriteAtlasAsset::Parse(
        "Main", R"({"sprites": [{"name": "Btn", "rect": [1, 2, 4, 3], "border": [1, 1, 1, 0]}]})",
        atlasPng);
    table = std::make_shared<TextAsset>("phrase", std::vector<std::uint8_t>{'h', 'i'});
    // The lambda captures the fixture and reads its members at lookup time, so cell and clip may
    // be filled in further down. Unknown paths return null, which the binder reports as "no
    // asset", and misses are counted as well.
    resolver.asset = [this](std::string_view path) -> std::shared_ptr<Asset> {
      ++assetLookups;
      if (path == "Chinese/Config/phrase") return table;
      if (path == "UI/View/MainView/FrameIcon") return cell;
      if (path == "Common/Music/Ui/ui_Sound_Win") return clip;
      return nullptr;
    };
    resolver.atlas = [this](std::string_view tag) {
      return tag == "Main" ? atlas : nullptr;
    };
    cell = Parse(R"({"format": 1, "name": "FrameIcon"})");
    clip = AudioClip::FromBytes("ui_Sound_Win", assettest::MakeWav(8000, 1, 800));
  }

  // Uses EXPECT because the fatal ASSERT macros need a function returning void; on failure the
  // test goes on with a null pointer. The name argument is what messages show as the template's
  // name, while node paths start from the "name" in the JSON.
  static std::shared_ptr<TemplateAsset> Parse(const std::string& json, std::string name = "MainView") {
    std::string error;
    auto tpl = TemplateAsset::Parse(std::move(name), json, &error);
    EXPECT_TRUE(tpl) << error;
    return tpl;
  }

  Engine engine;
  ComponentRegistry registry;
  AssetResolver resolver;
  std::shared_ptr<SpriteAtlasAsset> atlas;
  std::shared_ptr<TextAsset> table;
  std::shared_ptr<TemplateAsset> cell;
  std::shared_ptr<AudioClip> clip;
  // Counts calls to the resolver's asset function, so a test can show that static checking loads
  // nothing.
  int assetLookups = 0;
};

// Two children are both named "Board", and the ids tell a wrong choice apart: the first node holds
// a Marker with 0 and a SubMarker with 9, the second a Marker with 99. The first is also inactive,
// so references must reach inactive nodes. "m_Title" starts with "@" to show that a string field
// takes its text literally.
const char* kView = R"({
  "format": 1, "name": "MainView", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "TestView", "fields": {
    "m_StartBtn": "@StartRoot/StartBtn", "m_Board": "@Board:SubMarker", "m_Self": "@",
    "m_Round": 10, "m_Speed": 1.5, "m_Title": "@not a reference", "m_Flag": true,
    "m_Tint": "#ff000080", "m_Offset": [3, -4], "m_Kind": 2,
    "m_Items": ["@StartRoot", "@Board", null], "m_Markers": ["@Board", "@StartRoot/StartBtn:Marker"],
    "m_Icon": "Main|Btn", "m_Table": "Chinese/Config/phrase", "m_Cell": "UI/View/MainView/FrameIcon"
  }}],
  "children": [
    {"name": "StartRoot", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1],
     "children": [{"name": "StartBtn", "rect": {"pivot": [0, 1], "sizeDelta": [240, 96], "anchoredPosition": [0, -300]},
                   "components": [{"type": "Marker", "fields": {"m_Id": 7}}]}]},
    {"name": "Board", "active": false, "components": [{"type": "Marker"}, {"type": "SubMarker", "fields": {"m_Id": 9}}]},
    {"name": "Board", "components": [{"type": "Marker", "fields": {"m_Id": 99}}]}
  ]})";

}  // namespace

// Follows one instance from the node tree through the bound fields to the first frame, then makes
// a second from the same template to show that the template itself holds no state of its
// instances.
TEST_F(TemplateTest, InstantiatesTheTreeAndBindsEveryKindOfField) {
  auto tpl = Parse(kView);
  auto* parent = GameObject::Create("ViewRoot");
  std::vector<std::string> errors;
  GameObject* root = TemplateInstantiator::Instantiate(*tpl, parent->transform(), false, resolver,
                                                       &errors, registry);
  ASSERT_TRUE(root);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();

  // Tree: names as written (no "(Clone)"), sibling order, active flags, placement, rects.
  EXPECT_EQ(root->name(), "MainView");
  EXPECT_EQ(root->transform()->parent(), parent->transform());
  ASSERT_EQ(root->transform()->childCount(), 3);
  GameObject* startRoot = root->transform()->GetChild(0)->gameObject();
  GameObject* board = root->transform()->GetChild(1)->gameObject();
  // Found by path from the instance's root, the same form that the "@StartRoot/StartBtn" reference
  // uses.
  GameObject* startBtn = root->transform()->Find("StartRoot/StartBtn")->gameObject();
  EXPECT_EQ(board->name(), "Board");
  EXPECT_FALSE(board->activeSelf());
  EXPECT_TRUE(root->transform()->GetChild(2)->gameObject()->activeSelf());
  EXPECT_EQ(startRoot->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(startRoot->transform()->localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(startRoot->transform()->localScale(), Vec3(2, 2, 1));
  EXPECT_FALSE(startRoot->transform()->isRect());
  EXPECT_TRUE(root->transform()->isRect());
  EXPECT_EQ(root->transform()->anchorMax(), Vec2(1, 1));
  EXPECT_EQ(root->transform()->sizeDelta(), Vec2(0, 0));
  EXPECT_EQ(startBtn->transform()->pivot(), Vec2(0, 1));
  // The template gives this rect no anchors, so the value checked here is the default, the centre
  // of the parent.
  EXPECT_EQ(startBtn->transform()->anchorMin(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(startBtn->transform()->sizeDelta(), Vec2(240, 96));
  EXPECT_EQ(startBtn->transform()->anchoredPosition(), Vec2(0, -300));

  auto* view = root->GetComponent<TestView>();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->awakeSawStartBtn);
  EXPECT_EQ(view->awakeRound, 10);
  EXPECT_EQ(view->m_StartBtn.get(), startBtn);
  // ":SubMarker" picks the second component of the first node named Board.
  ASSERT_TRUE(view->m_Board);
  // Compares the object as well as the id, since the name "Board" alone is ambiguous: the first
  // match in sibling order wins even though it is inactive.
  EXPECT_EQ(view->m_Board->gameObject(), board);
  EXPECT_EQ(view->m_Board->m_Id, 9);
  EXPECT_EQ(view->m_Self.get(), root);
  EXPECT_EQ(view->m_Round, 10);
  EXPECT_EQ(view->m_Speed, 1.5f);
  EXPECT_EQ(view->m_Title, "@not a reference");
  EXPECT_TRUE(view->m_Flag);
  // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_EQ(view->m_Tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(view->m_Offset, Vec2(3, -4));
  EXPECT_EQ(view->m_Kind, Kind::Float);
  ASSERT_EQ(view->m_Items.size(), 3u);
  EXPECT_EQ(view->m_Items[0].get(), startRoot);
  EXPECT_EQ(view->m_Items[1].get(), board);
  // A null in the list keeps its place as an empty reference, so the indices of the other items
  // don't shift.
  EXPECT_FALSE(view->m_Items[2]);
  ASSERT_EQ(view->m_Markers.size(), 2u);
  EXPECT_EQ(view->m_Markers[0]->m_Id, 0);  // "@Board" alone: the first Marker there
  EXPECT_EQ(view->m_Markers[1]->m_Id, 7);
  ASSERT_TRUE(view->m_Icon);
  EXPECT_EQ(view->m_Icon->x, 1);
  EXPECT_EQ(view->m_Icon->height, 3);
  EXPECT_EQ(view->m_Icon->borderLeft, 1);
  // The sprite shares the atlas's texture object instead of owning a copy of its pixels.
  EXPECT_EQ(view->m_Icon->texture, atlas->texture());
  EXPECT_EQ(view->m_Table, table);
  EXPECT_EQ(view->m_Cell, cell);
  EXPECT_EQ(view->m_Small, 0);  // left out: keeps its default

  // The inactive Board's components have not woken; the rest run their first frame.
  engine.Step(0.1);
  EXPECT_EQ(board->GetComponent<Marker>()->isActiveAndEnabled(), false);
  EXPECT_TRUE(startBtn->GetComponent<Marker>()->isActiveAndEnabled());

  // A second instance is independent and binds to its own objects.
  GameObject* second = TemplateInstantiator::Instantiate(*tpl, nullptr, false, resolver, nullptr, registry);
  // References are resolved anew for each instance, within its own tree. With no parent given, the
  // instance's root is the top of its hierarchy.
  EXPECT_NE(second->GetComponent<TestView>()->m_StartBtn.get(), startBtn);
  EXPECT_EQ(second->GetComponent<TestView>()->m_StartBtn->transform()->root(), second->transform());
}

// Each case puts one bad field beside a good one on a nested node. It expects exactly one message,
// a finished instance, the good value bound and the bad field at its default, so one mistake
// neither stops the build nor causes follow-up errors.
TEST_F(TemplateTest, BindingErrorsNameTheNodePathAndFieldAndLeaveDefaults) {
  struct Case {
    std::string fields;    // fields of TestView on node StartRoot/Leaf
    std::string expected;  // after the common prefix
  };
  // The path starts with the template's root node, although references such as "@StartRoot/Leaf"
  // leave the root out.
  const std::string prefix = "template \"MainView\": node \"MainView/StartRoot/Leaf\", component \"TestView\", ";
  const std::vector<Case> cases = {
      {R"("m_StartBtn": "@StartRoot/Nope")", "field \"m_StartBtn\": no node \"@StartRoot/Nope\" in the template"},
      {R"("m_StartBtn": "StartRoot")", "field \"m_StartBtn\": \"StartRoot\" is not a reference"},
      {R"("m_StartBtn": "@StartRoot:Marker")", "field \"m_StartBtn\": a node reference takes no component type"},
      {R"("m_Board": "@StartRoot:Nope")", "field \"m_Board\": unknown component type \"Nope\""},
      {R"("m_Board": "@StartRoot:Marker")", "field \"m_Board\": no component \"Marker\" on node \"StartRoot\""},
      {R"("m_Board": "@StartRoot")", "field \"m_Board\": node \"@StartRoot\" has no component that fits this field"},
      {R"("m_Board": "@StartRoot/Leaf:TestView")", "field \"m_Board\": component \"TestView\" does not fit this field"},
      {R"("m_Round": "ten")", "field \"m_Round\": expected a whole number, got \"ten\""},
      {R"("m_Round": 1.5)", "field \"m_Round\": expected a whole number, got 1.5"},
      {R"("m_Small": 300)", "field \"m_Small\": expected a number in range, got 300"},
      {R"("m_Offset": [1])", "field \"m_Offset\": expected a list of 2 numbers, got [1]"},
      {R"("m_Tint": "#zz")", "field \"m_Tint\": expected a colour"},
      {R"("m_Items": ["@StartRoot", "@Gone"])", "field \"m_Items\": [1]: no node \"@Gone\""},
      {R"("m_Icon": "Btn")", "field \"m_Icon\": \"Btn\" is not \"atlas|sprite\""},
      {R"("m_Icon": "Main|Nope")", "field \"m_Icon\": no sprite \"Nope\" in atlas \"Main\""},
      {R"("m_Icon": "Other|Btn")", "field \"m_Icon\": no sprite atlas \"Other\""},
      {R"("m_Table": "Chinese/Config/none")", "field \"m_Table\": no asset \"Chinese/Config/none\""},
      {R"("m_Table": "UI/View/MainView/FrameIcon")", "field \"m_Table\": asset \"UI/View/MainView/FrameIcon\" is a template"},
      {R"("m_Nope": 1)", "field \"m_Nope\": not a field of this component"},
  };
  for (const auto& c : cases) {
    // The case text is spliced in after "m_Title", so it must be a bare key and value without a
    // trailing comma.
    auto tpl = Parse(R"({"format": 1, "name": "MainView", "children": [{"name": "StartRoot", "children": [
        {"name": "Leaf", "components": [{"type": "TestView", "fields": {"m_Title": "kept", )" + c.fields +
                     R"(}}]}]}]})");
    ASSERT_TRUE(tpl);
    // Created anew for each case, so the count of one below covers only this case's message.
    LogCapture log;
    std::vector<std::string> errors;
    GameObject* root = TemplateInstantiator::Instantiate(*tpl, nullptr, false, resolver, &errors, registry);
    ASSERT_TRUE(root) << c.fields;
    ASSERT_EQ(errors.size(), 1u) << c.fields;
    // rfind with position 0 can match only at the start, which makes this a "starts with" test.
    // The cases may therefore leave out the end of a message, such as the "in the template" after
    // "@Gone".
    EXPECT_EQ(errors[0].rfind(prefix + c.expected, 0), 0u) << errors[0];
    EXPECT_EQ(log.Count(LogLevel::Error, errors[0]), 1) << "logged as an error";
    // The instance is built; the good field is bound, the bad one keeps its default.
    auto* view = root->transform()->Find("StartRoot/Leaf")->GetComponent<TestView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->m_Title, "kept");
    EXPECT_EQ(view->m_Round, -1);
    EXPECT_FALSE(view->m_StartBtn);
    EXPECT_FALSE(view->m_Board);
    EXPECT_FALSE(view->m_Icon);
  }

  // An unknown component type is reported on its node; the others are still added.
  auto tpl = Parse(R"({"format": 1, "name": "MainView", "components": [{"type": "Ghost"}, {"type": "Marker"}]})");
  std::vector<std::string> errors;
  LogCapture log;
  GameObject* root = TemplateInstantiator::Instantiate(*tpl, nullptr, false, resolver, &errors, registry);
  // The error stops at the one component: Marker, listed after the unknown type, is still added to
  // the same node.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "template \"MainView\": node \"MainView\", component \"Ghost\": unknown component type");
  EXPECT_TRUE(root->GetComponent<Marker>());
}

// Check takes no resolver, so it can judge only what the template and the registry tell: node
// paths, type names, value shapes and the "atlas|sprite" form. Whether an asset exists is left to
// instantiation.
TEST_F(TemplateTest, CheckFindsProblemsWithoutObjectsOrAssets) {
  auto good = Parse(kView);
  EXPECT_TRUE(TemplateInstantiator::Check(*good, registry).empty());
  EXPECT_EQ(assetLookups, 0);

  auto bad = Parse(R"({"format": 1, "name": "V", "components": [{"type": "TestView", "fields": {
      "m_StartBtn": "@Missing", "m_Board": "@A:Nope", "m_Round": "x", "m_Icon": "nobar",
      "m_Table": "Any/Path/Is/Not/Looked/Up"}}],
      "children": [{"name": "A", "components": [{"type": "Ghost"}]}]})", "V");
  const auto errors = TemplateInstantiator::Check(*bad, registry);
  // Four bad fields and the unknown component make five. "m_Table" names a path that no asset has
  // and adds nothing, since its form is correct.
  ASSERT_EQ(errors.size(), 5u);
  // Compares whole messages but not their order, so the order in which Check visits nodes and
  // fields can change without breaking the test.
  auto has = [&](const std::string& text) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e == text; });
  };
  EXPECT_TRUE(has("template \"V\": node \"V\", component \"TestView\", field \"m_StartBtn\": no node \"@Missing\" in the template"));
  EXPECT_TRUE(has("template \"V\": node \"V\", component \"TestView\", field \"m_Board\": unknown component type \"Nope\""));
  EXPECT_TRUE(has("template \"V\": node \"V\", component \"TestView\", field \"m_Round\": expected a whole number, got \"x\""));
  EXPECT_TRUE(has("template \"V\": node \"V\", component \"TestView\", field \"m_Icon\": \"nobar\" is not \"atlas|sprite\""));
  EXPECT_TRUE(has("template \"V\": node \"V/A\", component \"Ghost\": unknown component type"));
}

// These mistakes concern the template's own structure, so Parse returns null instead of collecting
// errors. It knows no registry: the component type "X" passes, and only the misspelt key "field"
// is refused. A child without a name is reported on its parent, the last node with a usable path.
// The characters '/' and ':' are barred from names because references use them as separators.
TEST_F(TemplateTest, StructureErrorsFailTheParseWithThePath) {
  struct Case {
    std::string json;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {R"({"name": "V"})", "template \"T\": format is not 1"},
      {R"({"format": 1, "name": "V", "children": [{"name": "A", "children": [{"nam": "B"}]}]})",
       "template \"T\": node \"V/A\": a child has no name"},
      {R"({"format": 1, "name": "V", "children": [{"name": "A", "activ": false}]})",
       "template \"T\": node \"V/A\": unknown key \"activ\""},
      {R"({"format": 1, "name": "V", "children": [{"name": "A", "rect": {"size": [1, 2]}}]})",
       "template \"T\": node \"V/A\": unknown rect key \"size\""},
      {R"({"format": 1, "name": "V", "children": [{"name": "A/B"}]})",
       "template \"T\": node \"V\": name \"A/B\" contains '/' or ':'"},
      {R"({"format": 1, "name": "V", "position": [1, 2]})", "template \"T\": node \"V\": \"position\" is not [x, y, z]"},
      {R"({"format": 1, "name": "V", "components": [{"type": "X", "field": {}}]})",
       "template \"T\": node \"V\": component \"X\": unknown key \"field\""},
      {R"({"format": 1, "name": "V",)", "template \"T\": not valid JSON"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TemplateAsset::Parse("T", c.json, &error)) << c.json;
    EXPECT_EQ(error, c.expected);
  }
}

// The parent stands at x = 100 and the template at x = 5. With the flag set, 5 is kept as the
// world position, which makes the local one -95; without it, 5 is local and the world position is
// 100 + 5 = 105.
TEST_F(TemplateTest, WorldPositionStaysKeepsTheTemplatePlacementInTheWorld) {
  auto tpl = Parse(R"({"format": 1, "name": "Tile", "position": [5, 0, 0]})", "Tile");
  auto* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalPosition({100, 0, 0});
  GameObject* kept = TemplateInstantiator::Instantiate(*tpl, parent->transform(), true, resolver, nullptr, registry);
  GameObject* local = TemplateInstantiator::Instantiate(*tpl, parent->transform(), false, resolver, nullptr, registry);
  EXPECT_EQ(kept->transform()->parent(), parent->transform());
  EXPECT_NEAR(kept->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(local->transform()->position().x, 105.0f, 1e-4f);
}

TEST_F(TemplateTest, SceneTemplatesBuildTheSceneRoots) {
  // Scenes live in loose files beside the bundles.
  assettest::ScratchDir dir;
  {
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before ParseFile opens it.
    std::ofstream(dir / "Game.json") << R"({"format": 1, "name": "Game", "children": [
      {"name": "Canvas", "children": [{"name": "Board"}]},
      {"name": "Client", "components": [{"type": "TestView", "fields": {"m_StartBtn": "@Canvas/Board", "m_Round": 3}}]}]})";
  }
  std::string error;
  std::shared_ptr<const TemplateAsset> tpl = TemplateAsset::ParseFile(dir / "Game.json", &error);
  ASSERT_TRUE(tpl) << error;
  EXPECT_EQ(tpl->name(), "Game");
  EXPECT_FALSE(TemplateAsset::ParseFile(dir / "Missing.json", &error));
  EXPECT_NE(error.find("cannot read template"), std::string::npos);
  // The last argument switches on the rules for scenes, in which the root node stands for the
  // scene itself and not for an object.
  EXPECT_TRUE(TemplateInstantiator::Check(*tpl, registry, true).empty());
  // The registered name, not the template's, becomes the scene's name. The children of the root
  // node turn into the scene's roots, hence a root count of two.
  TemplateInstantiator::RegisterScene("TemplateTestScene", tpl, resolver, registry);
  ASSERT_TRUE(SceneManager::LoadSceneImmediate("TemplateTestScene"));
  Scene* scene = SceneManager::GetActiveScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->name(), "TemplateTestScene");
  ASSERT_EQ(scene->rootCount(), 2);
  EXPECT_EQ(scene->GetRoot(0)->name(), "Canvas");
  auto* view = scene->GetRoot(1)->GetComponent<TestView>();
  ASSERT_TRUE(view);
  // A reference may cross from one scene root to another: "Client" finds a node below "Canvas",
  // because paths start above the roots.
  EXPECT_EQ(view->m_StartBtn.get(), scene->GetRoot(0)->transform()->Find("Board")->gameObject());
  EXPECT_EQ(view->awakeRound, 3);

  // A scene's root node is not an object: it takes no components and "@" names nothing.
  auto bad = Parse(R"({"format": 1, "name": "S", "components": [{"type": "Marker"}],
      "children": [{"name": "A", "components": [{"type": "TestView", "fields": {"m_Self": "@"}}]}]})", "S");
  const auto errors = TemplateInstantiator::Check(*bad, registry, true);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "template \"S\": node \"S\", component \"Marker\": a scene's root node takes no components");
  EXPECT_EQ(errors[1], "template \"S\": node \"S/A\", component \"TestView\", field \"m_Self\": no node \"@\" in the template");
}

// Uses the engine's own components, registered in the fixture's constructor, to show enums given
// by name, a colour given as a list and fields bound through a base class.
TEST_F(TemplateTest, EngineComponentsAndInheritedFieldsBindByName) {
  auto tpl = Parse(R"({"format": 1, "name": "Tips", "components": [
      {"type": "CanvasGroup", "fields": {"alpha": 0.25, "blocksRaycasts": false}},
      {"type": "DerivedView", "fields": {"m_Root": "@Label", "m_Count": 4}},
      {"type": "AudioPlayer", "fields": {"clip": "Common/Music/Ui/ui_Sound_Win", "volume": 0.5, "loop": true}}],
    "children": [
      {"name": "Label", "components": [{"type": "Text", "fields": {
        "text": "成语", "fontSize": 40, "alignment": "MiddleCenter", "color": [0, 0, 0, 1]}}]},
      {"name": "Bg", "components": [{"type": "Image", "fields": {"sprite": "Main|Btn", "type": "Sliced", "raycastTarget": false}}]},
      {"name": "Bar", "components": [{"type": "Slider", "fields": {
        "fillRect": "@Bar/Fill", "handleRect": "@Bar/Fill:Transform", "direction": "RightToLeft", "maxValue": 2, "value": 0.5}}],
       "children": [{"name": "Fill", "rect": {}}]}]})",
                   "Tips");
  std::vector<std::string> errors;
  GameObject* root = TemplateInstantiator::Instantiate(*tpl, nullptr, false, resolver, &errors, registry);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(root->GetComponent<CanvasGroup>()->alpha, 0.25f);
  EXPECT_FALSE(root->GetComponent<CanvasGroup>()->blocksRaycasts);
  auto* view = root->GetComponent<DerivedView>();
  // "m_Root" belongs to BaseView and is reached through the Inherit call in DerivedView's Bind.
  EXPECT_EQ(view->m_Root.get(), root->transform()->Find("Label")->gameObject());
  EXPECT_EQ(view->m_Count, 4);
  auto* player = root->GetComponent<AudioPlayer>();
  EXPECT_EQ(player->clip(), clip);
  EXPECT_EQ(player->volume(), 0.5f);
  EXPECT_TRUE(player->loop());
  auto* text = root->transform()->Find("Label")->GetComponent<Text>();
  EXPECT_EQ(text->text, "成语");
  EXPECT_EQ(text->fontSize, 40);
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(text->color, Color(0, 0, 0, 1));
  auto* image = root->transform()->Find("Bg")->GetComponent<Image>();
  EXPECT_EQ(image->sprite, atlas->GetSprite("Btn"));
  EXPECT_EQ(image->type, Image::Type::Sliced);
  EXPECT_FALSE(image->raycastTarget);
  auto* slider = root->transform()->Find("Bar")->GetComponent<Slider>();
  // The path is "Bar/Fill" even though the slider sits on "Bar": references are resolved from the
  // template's root, not from the node that holds the component.
  EXPECT_EQ(slider->fillRect.get(), root->transform()->Find("Bar/Fill"));
  // ":Transform" spells out the component that the plain path already finds for a field of this
  // type, so both references give the same object.
  EXPECT_EQ(slider->handleRect.get(), slider->fillRect.get());
  EXPECT_EQ(slider->direction, Slider::Direction::RightToLeft);
  EXPECT_EQ(slider->maxValue, 2.0f);
  EXPECT_EQ(slider->value, 0.5f);

  // An enum name that does not exist lists the ones that do.
  auto bad = Parse(R"({"format": 1, "name": "T", "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]})", "T");
  const auto problems = TemplateInstantiator::Check(*bad, registry);
  ASSERT_EQ(problems.size(), 1u);
  // Searches for a part of the message because the list of allowed names goes on after these two.
  EXPECT_NE(problems[0].find("field \"alignment\": expected one of UpperLeft, UpperCenter"), std::string::npos)
      << problems[0];
}

// With no atlas function in the resolver, the sprite's atlas tag goes to the handler registered
// with SpriteAtlasRequests. The test runs once with a handler and once without.
TEST_F(TemplateTest, SpritesComeFromLateBoundAtlasRequestsWithoutAnAtlasLookup) {
  auto tpl = Parse(R"({"format": 1, "name": "Cell", "components": [{"type": "Image", "fields": {"sprite": "Main|Btn"}}]})",
                   "Cell");
  AssetResolver assetsOnly;
  assetsOnly.asset = resolver.asset;
  std::vector<std::string> asked;
  const int id = SpriteAtlasRequests::Register(
      [&](std::string_view tag, const SpriteAtlasRequests::Callback& done) {
        asked.emplace_back(tag);
        // The callback is called before the handler returns, which is why the sprite is already
        // set when Instantiate comes back. Unknown tags are answered with null rather than left
        // open.
        done(tag == "Main" ? atlas : nullptr);
      });
  GameObject* cell = TemplateInstantiator::Instantiate(*tpl, nullptr, false, assetsOnly, nullptr, registry);
  EXPECT_EQ(cell->GetComponent<Image>()->sprite, atlas->GetSprite("Btn"));
  // The whole list is compared, so a second request for the same tag would fail the test as well.
  EXPECT_EQ(asked, std::vector<std::string>{"Main"});

  // Unregistered (the entry object disabled): the sprite is missing, and said so.
  SpriteAtlasRequests::Unregister(id);
  EXPECT_FALSE(SpriteAtlasRequests::hasHandler());
  std::vector<std::string> errors;
  LogCapture log;
  cell = TemplateInstantiator::Instantiate(*tpl, nullptr, false, assetsOnly, &errors, registry);
  // A missing atlas leaves the sprite empty, but the Image component and its object are still
  // built.
  EXPECT_FALSE(cell->GetComponent<Image>()->sprite);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("field \"sprite\": no sprite atlas \"Main\""), std::string::npos) << errors[0];
}
