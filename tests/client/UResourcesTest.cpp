// The asset-bundle loader: the path rules, use counts with manifest dependencies, misses
// and their placeholder, closing, the ageing pass, asynchronous opening coalesced per
// bundle, override folders, and the config tables read from the packaged content.
#include "client/assets/UResources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "UResourcesFixture.h"
#include "client/assets/UPlatform.h"
#include "client/audio/AudioMgr.h"
#include "client/core/Client.h"
#include "client/core/StartScene.h"
#include "client/config/ConfigManager.h"
#include "client/config/ConfigUtility.h"
#include "client/config/PhraseData.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/render/PngCodec.h"
#include "engine/core/Log.h"

using namespace tesmaru;

namespace {

// Runs the loader on real bundle files in scratch folders and watches it through loaded text, use
// counts and the captured log. A typical test writes its bundles, calls UResources::Init to read
// the root bundle, then loads by path. The loader's state is static, so the LoaderFolders member
// shuts it down before and after each fixture test. Synchronous loads raise a count every time,
// while asynchronous requests that wait for the same opening share one. The asynchronous tests
// also need a routine host and frames stepped by hand.
std::string Text(const std::shared_ptr<engine::TextAsset>& asset) {
  return asset ? std::string(asset->text()) : std::string("<none>");
}

// Gives -1 for a bundle without an entry, which keeps it apart from an open bundle whose count has
// aged down to 0.
int UseCount(std::string_view bundle) {
  const AssetBundleInfo* info = UResources::GetAssetBundleInfo(bundle);
  return info ? info->GetUseCount() : -1;
}

class UResourcesTest : public ::testing::Test {
 protected:
  test::LoaderFolders folders;
};

TEST(UResourcesPathTest, BundleAndAssetNamesFollowThePathRules) {
  struct Case {
    const char* path;
    const char* bundle;
    const char* asset;
  };
  // The last part of the path names the asset and the rest names the bundle. A name ending in @
  // has a bundle of its own instead: Common/Foo/Bar@ lies in Common/Foo/Bar.asset, and the asset
  // keeps its @.
  const Case cases[] = {
      {"UI/View/NoticeView/WindowsTips", "UI/View/NoticeView.asset", "WindowsTips"},
      {"UI/View/MainView/FrameIcon", "UI/View/MainView.asset", "FrameIcon"},
      {"Chinese/Config/phrase", "Chinese/Config.asset", "phrase"},
      {"Common/Foo/Bar@", "Common/Foo/Bar.asset", "Bar@"},
      {"Common/Music/Ui/ui_Sound_Bg", "Common/Music/Ui.asset", "ui_Sound_Bg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UResources::GetAssetPath(c.path), c.bundle) << c.path;
    EXPECT_EQ(UResources::GetAssetName(c.path), c.asset) << c.path;
  }
  // The accepted paths have at least two slashes. With one or none the path is refused by an
  // exception, with or without the @.
  for (const char* bad : {"Common/Bar", "Bar", "Foo@", "Common@", ""}) {
    EXPECT_THROW(UResources::GetAssetPath(bad), std::invalid_argument) << bad;
  }
}

TEST_F(UResourcesTest, LoadsOpenTheLowerCaseBundleOnceAndCountEveryLoad) {
  folders.WriteTextBundle("ui/view/mainview.asset", {{"FrameIcon", "cell"}, {"MainView", "view"}});
  folders.WriteTextBundle("common/foo/bar.asset", {{"Bar@", "own bundle"}});
  UResources::Init();

  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("UI/View/MainView/FrameIcon")), "cell");
  EXPECT_EQ(UseCount("ui/view/mainview.asset"), 1);
  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("UI/View/MainView/MainView")), "view");
  EXPECT_EQ(UseCount("ui/view/mainview.asset"), 2);
  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("Common/Foo/Bar@")), "own bundle");
  // The list follows the order of opening and names a bundle once, however often it was loaded
  // from.
  EXPECT_EQ(UResources::GetOpenBundlePaths(),
            (std::vector<std::string>{"ui/view/mainview.asset", "common/foo/bar.asset"}));
  // The asset name keeps its case: a differently cased name is another asset.
  engine::LogCapture log;
  EXPECT_EQ(UResources::LoadFromAB<engine::TextAsset>("UI/View/MainView/frameicon"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the file is not in asset bundle:UI/View/MainView/frameicon"), 1);
  // The failed lookup counted too, taking the bundle from 2 to 3: the count follows load calls
  // that reach an open bundle, not assets found.
  EXPECT_EQ(UseCount("ui/view/mainview.asset"), 3);
}

TEST_F(UResourcesTest, EachLoadCountsEveryDependencyOncePerPath) {
  // a depends on b and c, b on c: c is reached along two paths.
  folders.WriteManifest({{"ui/view/a.asset", {"ui/view/b.asset", "common/c.asset"}},
                         {"ui/view/b.asset", {"common/c.asset"}},
                         {"common/c.asset", {}}});
  folders.WriteTextBundle("ui/view/a.asset", {{"A", "a"}});
  folders.WriteTextBundle("ui/view/b.asset", {{"B", "b"}});
  folders.WriteTextBundle("common/c.asset", {{"C", "c"}});
  UResources::Init();
  ASSERT_TRUE(UResources::HasManifest());

  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("UI/View/A/A")), "a");
  EXPECT_EQ(UseCount("ui/view/a.asset"), 1);
  EXPECT_EQ(UseCount("ui/view/b.asset"), 1);
  // One load of A reaches c directly and again through b, which makes 2. The second load below
  // adds the same again, giving 4 for c but only 2 for a and b.
  EXPECT_EQ(UseCount("common/c.asset"), 2);
  // Dependencies open first, in the manifest's order.
  EXPECT_EQ(UResources::GetOpenBundlePaths(),
            (std::vector<std::string>{"common/c.asset", "ui/view/b.asset", "ui/view/a.asset"}));
  UResources::LoadFromAB<engine::TextAsset>("UI/View/A/A");
  EXPECT_EQ(UseCount("ui/view/a.asset"), 2);
  EXPECT_EQ(UseCount("ui/view/b.asset"), 2);
  EXPECT_EQ(UseCount("common/c.asset"), 4);
}

TEST_F(UResourcesTest, MissesLogTheAssetAndGiveAPlaceholderOnlyForTemplates) {
  // The manifest lists gone.asset, but its file is never written, so its dependency can be opened
  // while the bundle itself cannot.
  folders.WriteManifest({{"ui/view/gone.asset", {"common/dep.asset"}}, {"common/dep.asset", {}}});
  folders.WriteTextBundle("common/dep.asset", {{"Dep", "d"}});
  folders.WriteBundle("ui/view/mainview.asset",
                      {{"FrameIcon", engine::AssetType::Template,
                        [] {
                          const std::string json = test::TemplateJson("FrameIcon", {"Char"});
                          return std::vector<std::uint8_t>(json.begin(), json.end());
                        }()}});
  UResources::Init();
  engine::LogCapture log;

  // A missing bundle file: no entry, but its dependency stays open and counted.
  EXPECT_EQ(UResources::LoadFromAB<engine::TextAsset>("UI/View/Gone/Thing"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the file is not in asset bundle:UI/View/Gone/Thing"), 1);
  EXPECT_EQ(UResources::GetAssetBundleInfo("ui/view/gone.asset"), nullptr);
  EXPECT_EQ(UseCount("common/dep.asset"), 1);

  // A template request gets an empty placeholder, from a missing bundle or a missing asset.
  auto placeholder = UResources::LoadFromAB<engine::TemplateAsset>("UI/View/Gone/View");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->root().children.empty());
  EXPECT_TRUE(placeholder->root().components.empty());
  test::SceneFixture scene;
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject* empty = UResources::InstantiateFromAB("UI/View/MainView/NoSuchCell", parent->transform());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->transform()->parent(), parent->transform());
  EXPECT_EQ(empty->transform()->childCount(), 0);
  EXPECT_EQ(UseCount("ui/view/mainview.asset"), 1) << "the open bundle stays open and counted";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the file is not in asset bundle:UI/View/MainView/NoSuchCell"), 1);

  // The template that exists is instantiated whole, under the parent, with its names.
  engine::GameObject* cell = UResources::InstantiateFromAB("UI/View/MainView/FrameIcon", parent->transform());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->name(), "FrameIcon");
  EXPECT_EQ(cell->transform()->parent(), parent->transform());
  EXPECT_NE(cell->transform()->Find("Char"), nullptr);
  // The first count came from the cell that was missing, the second from this one.
  EXPECT_EQ(UseCount("ui/view/mainview.asset"), 2);
}

TEST_F(UResourcesTest, WithoutARootBundleBundlesOpenWithoutDependencies) {
  folders.WriteManifest({{"ui/view/a.asset", {"common/dep.asset"}}, {"common/dep.asset", {}}});
  folders.WriteTextBundle("ui/view/a.asset", {{"A", "a"}});
  folders.WriteTextBundle("common/dep.asset", {{"Dep", "d"}});
  UResources::Init();
  ASSERT_TRUE(UResources::HasManifest());

  // Only the root bundle is removed. The file of dep.asset stays on disk, so its absence from the
  // open list below means it was never opened, not that opening failed.
  std::filesystem::remove(folders.content() / "streamingassets");
  UResources::Init();  // again: the old root bundle goes, and no new one comes
  EXPECT_FALSE(UResources::HasManifest());
  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("UI/View/A/A")), "a");
  EXPECT_EQ(UResources::GetOpenBundlePaths(), std::vector<std::string>{"ui/view/a.asset"});
}

TEST_F(UResourcesTest, ClosingKeepsLoadedObjectsUnlessAskedAndIgnoresPathsNotOpen) {
  folders.WriteTextBundle("ui/view/a.asset", {{"A", "a"}});
  folders.WriteTextBundle("ui/view/b.asset", {{"B", "b"}});
  folders.WriteTextBundle("ui/view/c.asset", {{"C", "c"}});
  UResources::Init();
  auto a = UResources::LoadFromAB<engine::TextAsset>("UI/View/A/A");
  auto b = UResources::LoadFromAB<engine::TextAsset>("UI/View/B/B");
  auto c = UResources::LoadFromAB<engine::TextAsset>("UI/View/C/C");
  ASSERT_TRUE(a && b && c);

  // The flag asks for loaded objects to be unloaded as well. For a path that is not open even that
  // changes nothing, and all three bundles stay.
  UResources::UnLoadAssetByPath("UI/View/NotOpen.asset", true);
  EXPECT_EQ(UResources::OpenBundleCount(), 3);
  UResources::UnLoadAssetByPath("UI/View/A.asset", true);  // looked up in lower case
  EXPECT_TRUE(a->isUnloaded());
  // Takes an asset path but uses only its bundle part: no asset called Anything exists, yet
  // b.asset closes. Without the flag, the object already loaded keeps its text.
  UResources::UnLoadAssetByName("UI/View/B/Anything");
  EXPECT_FALSE(b->isUnloaded());
  EXPECT_EQ(Text(b), "b");
  EXPECT_EQ(UResources::GetOpenBundlePaths(), std::vector<std::string>{"ui/view/c.asset"});
  UResources::ClearAllAsset();
  EXPECT_EQ(UResources::OpenBundleCount(), 0);
  EXPECT_EQ(Text(c), "c");
  // Reopened on the next load, counted afresh.
  UResources::LoadFromAB<engine::TextAsset>("UI/View/C/C");
  EXPECT_EQ(UseCount("ui/view/c.asset"), 1);
}

// Opens bundles ui/view/b<from>.asset ... b<to - 1>.asset in order, each loaded once.
void OpenNumberedBundles(const test::LoaderFolders& folders, int from, int to) {
  for (int i = from; i < to; ++i) {
    // Pads to two digits so the names run evenly from b00 to b51 and match the B01 and b00 written
    // out in the test.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    folders.WriteTextBundle("ui/view/b" + n + ".asset", {{"T", n}});
    UResources::LoadFromAB<engine::TextAsset>("UI/View/B" + n + "/T");
  }
}

// Lists the counts in opening order, so index i in the ageing test stands for the numbered bundle
// i while none has closed.
std::vector<int> Counts() {
  std::vector<int> out;
  for (const std::string& path : UResources::GetOpenBundlePaths()) out.push_back(UseCount(path));
  return out;
}

TEST_F(UResourcesTest, TheAgeingPassWaitsForFiftyAndClosesJustEnoughIdleBundles) {
  UResources::Init();
  OpenNumberedBundles(folders, 0, 49);
  UResources::ClearUnUsedAsset();
  EXPECT_EQ(Counts(), std::vector<int>(49, 1)) << "below 50 nothing changes";

  OpenNumberedBundles(folders, 49, 52);
  // Two more loads bring b01 to 3, so it stays above zero for longer than its neighbours.
  UResources::LoadFromAB<engine::TextAsset>("UI/View/B01/T");
  UResources::LoadFromAB<engine::TextAsset>("UI/View/B01/T");
  // Loaded through the open bundle itself and not through UResources, so the count of b00 stays at
  // 1 and it can age out like the others.
  auto keptObject = UResources::GetAssetBundleInfo("ui/view/b00.asset")->GetAssetBundle()->Load<engine::TextAsset>("T");

  // 52 open, every count positive: nothing closes and every count drops by one.
  UResources::ClearUnUsedAsset();
  ASSERT_EQ(UResources::OpenBundleCount(), 52);
  std::vector<int> expected(52, 0);
  expected[1] = 2;
  EXPECT_EQ(Counts(), expected);

  // The first four at 0, 2, 0, 0: the first is marked, the second drops to 1, the third and
  // fourth are marked and the walk stops at 52 - 3 = 49.
  UResources::ClearUnUsedAsset();
  EXPECT_EQ(UResources::OpenBundleCount(), 49);
  const std::vector<std::string> paths = UResources::GetOpenBundlePaths();
  ASSERT_EQ(paths.size(), 49u);
  EXPECT_EQ(paths[0], "ui/view/b01.asset");
  EXPECT_EQ(paths[1], "ui/view/b04.asset");
  // Apart from b01, which went from 2 to 1, the remaining bundles are still at 0. Those after b03
  // were idle too and stayed open, because the walk had already reached 49.
  expected = std::vector<int>(49, 0);
  expected[0] = 1;
  EXPECT_EQ(Counts(), expected);
  EXPECT_EQ(Text(keptObject), "00") << "closing keeps loaded objects";
}

// Has no behaviour of its own; it gives the loader's asynchronous routines a component to run on.
struct RoutineHost : engine::Behaviour {};

// Bytes that deflate cannot shrink, so that opening the bundle takes several frames.
std::string Incompressible(std::size_t size) {
  std::string out(size, '\0');
  // A fixed start makes the bytes the same on every run. It must not be zero, since shifting and
  // xoring zero gives zero forever.
  std::uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

class UResourcesAsyncTest : public UResourcesTest {
 protected:
  // The host must be set before the first asynchronous load. The scene is a member, so it already
  // exists when this object is created.
  void SetUp() override {
    host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
    UResources::SetRoutineHost(host);
  }
  // Steps frames until `done` or 20 frames have passed; returns the frames stepped.
  template <typename F>
  int StepUntil(F done) {
    // The limit turns a request that never finishes into a failed check instead of a hang. The
    // condition is tested before stepping, so work already done gives 0 frames.
    int frames = 0;
    while (!done() && frames < 20) {
      scene.Step();
      ++frames;
    }
    return frames;
  }
  // Builds a callback that notes who was answered and with what, in order of arrival. Only four
  // characters of the text are kept, since one of the assets is about 700 KB long. It holds a
  // pointer to the fixture, so it must run while the test is alive.
  AssetLoadCallback Record(std::string who) {
    return [this, who](std::shared_ptr<engine::Asset> asset) {
      auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
      auto tpl = std::dynamic_pointer_cast<engine::TemplateAsset>(asset);
      calls.push_back(who + ":" + (text ? std::string(text->text().substr(0, 4)) : tpl ? "placeholder" : "none"));
    };
  }

  test::SceneFixture scene;
  RoutineHost* host = nullptr;
  std::vector<std::string> calls;
};

TEST_F(UResourcesAsyncTest, RequestsForABundleBeingOpenedWaitForTheOneOpening) {
  folders.WriteManifest({{"ui/view/big.asset", {"common/dep.asset"}}, {"common/dep.asset", {}}});
  // The large incompressible part keeps the bundle opening long enough for the other requests to
  // arrive in the meantime.
  folders.WriteTextBundle("ui/view/big.asset", {{"First", "one!" + Incompressible(700 * 1024)}, {"Second", "two!"}});
  folders.WriteTextBundle("common/dep.asset", {{"Dep", "dep!"}});
  UResources::Init();

  // This request starts the opening; the next two find the bundle loading and join its queue.
  // Until it has finished, nothing is called back and no bundle is listed as open.
  UResources::LoadFromABASync("UI/View/Big/First", Record("first"));
  EXPECT_TRUE(UResources::IsTheAssetLoading("ui/view/big.asset"));
  UResources::LoadFromABASync("UI/View/Big/Second", Record("second"));
  UResources::LoadFromABASync("UI/View/Big/Missing", Record("third"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(UResources::OpenBundleCount(), 0);

  const int frames = StepUntil([&] { return !calls.empty(); });
  EXPECT_GT(frames, 1) << "the opening is spread over frames";
  // Answers come in the order of the requests. An asset missing from a bundle that did open gives
  // none, whereas a missing bundle gives a placeholder, as a later test shows.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:one!", "second:two!", "third:none"}));
  EXPECT_FALSE(UResources::IsTheAssetLoading("ui/view/big.asset"));
  EXPECT_EQ(UseCount("ui/view/big.asset"), 1) << "opened and counted once for all three";
  EXPECT_EQ(UseCount("common/dep.asset"), 1) << "its dependencies load once it is open";

  // Once open, a request is served at once and counts nothing.
  UResources::LoadFromABASync("UI/View/Big/Second", Record("later"));
  // No frame is stepped in between, so the callback must have run inside the call itself.
  EXPECT_EQ(calls.back(), "later:two!");
  EXPECT_EQ(UseCount("ui/view/big.asset"), 1);
}

TEST_F(UResourcesAsyncTest, ASynchronousLoadWhileOpeningKeepsOneBundleCountedForBoth) {
  folders.WriteTextBundle("ui/view/big.asset", {{"First", "one!" + Incompressible(700 * 1024)}});
  UResources::Init();
  UResources::LoadFromABASync("UI/View/Big/First", Record("async"));
  // Arrives while the asynchronous opening is under way and still has to return the asset at once,
  // without waiting for frames.
  auto first = UResources::LoadFromAB<engine::TextAsset>("UI/View/Big/First");
  ASSERT_NE(first, nullptr);
  StepUntil([&] { return !calls.empty(); });
  EXPECT_EQ(calls, std::vector<std::string>{"async:one!"});
  EXPECT_EQ(UResources::OpenBundleCount(), 1);
  // One use comes from the synchronous load and one from the asynchronous opening, both on the
  // same entry.
  EXPECT_EQ(UseCount("ui/view/big.asset"), 2);
}

TEST_F(UResourcesAsyncTest, AMissingBundleGivesEveryCallerAPlaceholderAndIsLogged) {
  UResources::Init();
  engine::LogCapture log;
  UResources::LoadFromABASync("UI/View/Nothing/A", Record("a"));
  UResources::LoadFromABASync("UI/View/Nothing/B", Record("b"));
  StepUntil([&] { return calls.size() == 2; });
  EXPECT_EQ(calls, (std::vector<std::string>{"a:placeholder", "b:placeholder"}));
  // The line names A, whose request started the opening.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Faild to load AssetBundle:UI/View/Nothing/A"), 1);
  EXPECT_EQ(UResources::OpenBundleCount(), 0);
  // A malformed path throws to the caller straight away instead of reporting through the callback.
  EXPECT_THROW(UResources::LoadFromABASync("Common/X", Record("bad")), std::invalid_argument);
}

TEST_F(UResourcesTest, TheEntryObjectOpensTheLoaderShowsTheLoadingScreenAndAnswersAtlasRequests) {
  folders.WriteManifest({{"common/atlas.asset", {}}, {"ui/view/loadingview.asset", {}}});
  engine::PngCodec::Image image{4, 4, std::vector<std::uint8_t>(64, 255)};
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(engine::PngCodec::Encode(image, png));
  engine::BundleWriter atlases("common/atlas.asset");
  ASSERT_TRUE(atlases.AddAtlas("Main", R"({"sprites":[{"name":"Dot","rect":[0,0,4,4]}]})", png));
  ASSERT_TRUE(atlases.Write((folders.content() / "common/atlas.asset").string()));
  const std::string loading = test::TemplateJson("LoadingUIRoot", {"Info"});
  folders.WriteBundle("ui/view/loadingview.asset",
                      {{"LoadingUIRoot", engine::AssetType::Template, std::vector<std::uint8_t>(loading.begin(), loading.end())}});

  test::SceneFixture scene;
  StartScene::Register();
  // The scene has to be registered under its name before it can be loaded; loading it creates the
  // Client object that the checks below use.
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Start"));
  Client* client = Client::instance();
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(UResources::HasManifest());
  AudioMgr* audio = client->GetComponentInChildren<AudioMgr>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->transform()->parent(), client->transform());

  scene.Step();  // the entry object's first frame: the loading screen
  engine::GameObject* screen = engine::GameObject::Find("LoadingUIRoot");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->transform()->position(), engine::Vec3(-10000.0f, 0.0f, 0.0f));
  EXPECT_NE(screen->transform()->Find("Info"), nullptr);

  // Goes through the engine's request hook and not the loader, which shows that the client has
  // installed itself as the handler.
  auto main = engine::SpriteAtlasRequests::Request("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name(), "Main");
  EXPECT_EQ(engine::SpriteAtlasRequests::Request("NoSuchAtlas"), nullptr) << "a missing atlas is none, not a failure";
  // Disabling the client must take its handler away, or later atlas requests would still reach an
  // object that is switched off.
  client->SetEnabled(false);
  EXPECT_FALSE(engine::SpriteAtlasRequests::hasHandler());
}

TEST_F(UResourcesTest, AManifestThatLoopsBackIsRefusedInsteadOfRecursingForever) {
  // Possible in a root bundle dropped into the writable folder: a needs b, b needs a.
  engine::BundleWriter root("streamingassets");
  // The JSON is written by hand instead of through WriteManifest, so the loop lands in the root
  // bundle exactly as given.
  ASSERT_TRUE(root.AddAsset("assetbundlemanifest", engine::AssetType::Manifest,
                            R"({"format":1,"bundles":{"ui/view/a.asset":["ui/view/b.asset"],"ui/view/b.asset":["ui/view/a.asset"]}})"));
  ASSERT_TRUE(root.Write((folders.content() / "streamingassets").string()));
  folders.WriteTextBundle("ui/view/a.asset", {{"A", "a"}});
  folders.WriteTextBundle("ui/view/b.asset", {{"B", "b"}});
  UResources::Init();
  ASSERT_TRUE(UResources::HasManifest());
  engine::LogCapture log;
  EXPECT_EQ(Text(UResources::LoadFromAB<engine::TextAsset>("UI/View/A/A")), "a");
  EXPECT_TRUE(log.Contains("bundle ui/view/a.asset depends on itself through the manifest"));
  // Loading a leads to b, and b leads back to a, where the walk is cut off. Each bundle is
  // therefore opened and counted once, and the load itself still succeeds.
  EXPECT_EQ(UseCount("ui/view/a.asset"), 1);
  EXPECT_EQ(UseCount("ui/view/b.asset"), 1);
}

// Uses no scratch folders: it depends on the platform paths being at their defaults and on the
// content tool having written its output beside the test's bin folder.
TEST(UResourcesPackagedContentTest, ConfigTablesLoadFromTheBuildsConfigBundle) {
  // The default packaged folder: <exe dir>/../content, as written by the content tool.
  UResources::Shutdown();
  UResources::Init();
  EXPECT_TRUE(UResources::HasManifest());
  ConfigManager& configs = ConfigManager::instance();
  // Drops tables cached by earlier tests and any provider they set, so the phrase table has to be
  // read anew.
  configs.Clear();
  configs.SetTextAssetProvider(nullptr);
  const PhraseData* phrase = ConfigUtility::GetPhraseData(1);
  ASSERT_NE(phrase, nullptr);
  EXPECT_FALSE(phrase->content.empty());
  EXPECT_GT(phrase->slatNum, 0);
  // Shows that the table really came through the bundle loader, under the lower-case form of
  // Chinese/Config.
  EXPECT_NE(UResources::GetAssetBundleInfo("chinese/config.asset"), nullptr);
  configs.Clear();
  UResources::Shutdown();
}

}  // namespace
