// The view manager over real bundles: MainView first, a view loaded once and kept, the
// order of BeginShow and OnCreated for a fresh view, and requests for views it cannot show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "ViewTestFixture.h"
#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/ui/ViewBase.h"
#include "client/ui/ViewManager.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Log.h"

namespace tesmaru::test {
namespace {

// Global because the view manager creates the views from templates, so a test has no view of its
// own to hand a recorder to. SetUp clears both vectors, as they outlive a single test.
std::vector<std::string> g_events;
// Holds the arguments of the latest BeginShow of any recording view; each call overwrites the one
// before.
std::vector<std::any> g_lastArgs;

// Stands in for a real view and logs its two start-up calls as "<view name>.<method>". The view
// type is a template parameter so that each view is a class of its own, which can be registered
// under its own component name.
template <ViewType kType>
class RecordingView : public ViewBase {
 public:
  ViewType viewType() const override { return kType; }
  void BeginShow(const Args& args) override {
    // The base class goes first in both overrides, so the event is noted only once the base has
    // done its part.
    ViewBase::BeginShow(args);
    g_events.push_back(ViewTypeName(kType) + ".BeginShow");
    g_lastArgs = args;
  }

 protected:
  void OnCreated() override {
    ViewBase::OnCreated();
    g_events.push_back(ViewTypeName(kType) + ".OnCreated");
  }
};
using TestMainView = RecordingView<ViewType::MainView>;
using TestSuccessView = RecordingView<ViewType::SuccessView>;
using TestCashRecordView = RecordingView<ViewType::CashRecordView>;

// Builds a small content directory on disk, points the resource layer at it and puts a view
// manager under a canvas, so views load through the same path as in the program.
class ViewManagerTest : public ViewTestFixture {
 protected:
  void SetUp() override {
    ViewTestFixture::SetUp();
    g_events.clear();
    g_lastArgs.clear();
    // These names must equal the "type" strings passed to WriteView, since a template refers to
    // its component by name.
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<TestMainView>("TestMainView");
    registry.Register<TestSuccessView>("TestSuccessView");
    registry.Register<TestCashRecordView>("TestCashRecordView");

    // The process id keeps test processes that run at the same time out of each other's directory.
    m_dir = std::filesystem::temp_directory_path() / ("tesmaru-viewmgr-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir / "data");
    WriteView("ui/view/mainview.asset", "MainView", "TestMainView");
    WriteView("ui/view/successview.asset", "SuccessView", "TestSuccessView");
    // The records view lives in the CashView folder.
    WriteView("ui/view/cashview.asset", "CashRecordView", "TestCashRecordView");
    UPlatform::instance().SetDataDir((m_dir / "data").string());
    UPlatform::instance().SetContentDir((m_dir / "content").string());
    // Comes after the bundles are written and both directories are set, so the resource layer
    // starts with its content in place.
    UResources::Init();

    engine::GameObject* canvas = MakeCanvas();
    root = MakeRect("ViewRoot", canvas, {1080, 1920});
    // Adding the component shows nothing yet; MainView appears when the first Frame runs the
    // manager's OnCreated. Each test therefore starts with a Frame.
    manager = root->AddComponent<ViewManager>();
  }
  // The files go last, after the resource layer has shut down, so no bundle is deleted while that
  // layer is still running.
  void TearDown() override {
    ViewTestFixture::TearDown();
    UResources::Shutdown();
    std::filesystem::remove_all(m_dir);
  }
  // Writes a bundle holding one template. A failed ASSERT returns only from this helper, but
  // GoogleTest then skips the test body because SetUp recorded a fatal failure.
  void WriteView(const std::string& bundle, const std::string& name, const std::string& type) {
    engine::BundleWriter writer(bundle);
    // Name and type are pasted in unescaped, so they must not contain quotes or backslashes.
    // Anchors from 0 to 1 with a zero sizeDelta stretch the view over its whole parent.
    const std::string json = R"({"format": 1, "name": ")" + name +
                             R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                 "components": [{"type": ")" + type + R"(", "fields": {}}]})";
    std::string error;
    ASSERT_TRUE(writer.AddAsset(name, engine::AssetType::Template, json, &error)) << error;
    ASSERT_TRUE(writer.Write((m_dir / "content" / bundle).string(), &error)) << error;
  }

  engine::GameObject* root = nullptr;
  ViewManager* manager = nullptr;

 private:
  std::filesystem::path m_dir;
};

TEST_F(ViewManagerTest, MainViewComesFirstAndAFreshViewGetsBeginShowBeforeOnCreated) {
  Frame();  // the manager's OnCreated shows MainView
  ViewBase* main = manager->GetView(ViewType::MainView);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject()->name(), "MainView");
  EXPECT_EQ(main->transform()->parent(), root->transform());
  Frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"MainView.BeginShow", "MainView.OnCreated"}));

  g_events.clear();
  manager->ShowView(ViewType::SuccessView, {std::any(120)});
  EXPECT_EQ(g_events, (std::vector<std::string>{"SuccessView.BeginShow"})) << "shown inside the call, created after it";
  ASSERT_EQ(g_lastArgs.size(), 1u);
  EXPECT_EQ(std::any_cast<int>(g_lastArgs[0]), 120);
  Frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"SuccessView.BeginShow", "SuccessView.OnCreated"}));
  EXPECT_TRUE(main->gameObject()->activeSelf()) << "a view over the board leaves it up";

  // This view's bundle is not named after it, so finding it shows that the manager looks the path
  // up per view type. GetView returns it without a Frame in between, because loading happens
  // inside ShowView.
  manager->ShowView(ViewType::CashRecordView);
  ASSERT_NE(manager->GetView(ViewType::CashRecordView), nullptr);
  EXPECT_EQ(manager->GetView(ViewType::CashRecordView)->gameObject()->name(), "CashRecordView");
}

TEST_F(ViewManagerTest, ShowingALoadedViewAgainReusesItAndBringsItToTheFront) {
  Frame();
  manager->ShowView(ViewType::SuccessView);
  ViewBase* main = manager->GetView(ViewType::MainView);
  ViewBase* success = manager->GetView(ViewType::SuccessView);
  // A higher sibling index means drawn later, so SuccessView, shown last, lies over MainView.
  EXPECT_GT(success->transform()->GetSiblingIndex(), main->transform()->GetSiblingIndex());
  g_events.clear();

  manager->ShowView(ViewType::MainView, {});
  // Still two views and two children: the second show of MainView made no new object, and the
  // pointer check below confirms it is the same one.
  EXPECT_EQ(manager->existViews().size(), 2u);
  EXPECT_EQ(root->transform()->childCount(), 2);
  EXPECT_EQ(manager->GetView(ViewType::MainView), main);
  EXPECT_EQ(g_events, (std::vector<std::string>{"MainView.BeginShow"}));
  EXPECT_GT(main->transform()->GetSiblingIndex(), success->transform()->GetSiblingIndex());

  // Hidden, the view keeps its object and state; the next show brings back the same one.
  success->HideView();
  EXPECT_FALSE(success->gameObject()->activeSelf());
  manager->ShowView(ViewType::SuccessView);
  EXPECT_EQ(manager->GetView(ViewType::SuccessView), success);
  EXPECT_TRUE(success->gameObject()->activeSelf());
  // Hiding through the manager has the same effect as calling HideView on the view itself: the
  // object is only deactivated.
  manager->HideView(ViewType::SuccessView);
  EXPECT_FALSE(success->gameObject()->activeSelf());
}

// Covers three ways to fail: the None value, a type whose bundle SetUp never writes, and a number
// outside the named types, which is logged as the bare number 42.
TEST_F(ViewManagerTest, ViewsItCannotShowAreLoggedAndChangeNothing) {
  Frame();
  // Taken once MainView is up, as the baseline each failed request has to come back to.
  const int children = root->transform()->childCount();
  struct Case {
    ViewType type;
    const char* log;
  };
  const Case cases[] = {
      {ViewType::None, "Don't have view None"},
      {ViewType::BankView, "Don't have view BankView"},  // in the table, but no such template
      {static_cast<ViewType>(42), "Don't have view 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A new capture for each case, so the expected count of one error is not mixed with those of
    // earlier cases.
    engine::LogCapture log;
    g_events.clear();
    manager->ShowView(c.type, {});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.log), 1);
    EXPECT_EQ(manager->GetView(c.type), nullptr);
    EXPECT_TRUE(g_events.empty());
    Frame();
    // Counted after a Frame, so a child that only turned up during the frame would be noticed too.
    EXPECT_EQ(root->transform()->childCount(), children) << "nothing is left under the view root";
  }
  // Only MainView is left, so failed requests leave no empty entries among the existing views.
  EXPECT_EQ(manager->existViews().size(), 1u);

  // Hiding a view that was never shown loads nothing and logs nothing.
  engine::LogCapture log;
  manager->HideView(ViewType::SuccessView);
  EXPECT_EQ(manager->GetView(ViewType::SuccessView), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tesmaru::test
