// Bundle files: writing, opening, loading every asset type, closing with and without the
// loaded objects, stepped opening, the manifest's dependency lists.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AssetTestData.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/BundleOpenOperation.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/core/FileSlice.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;
using assettest::MakePng;
using assettest::MakeWav;
using assettest::ScratchDir;

namespace {

const char* kTemplate = R"({"format": 1, "name": "FrameIcon", "children": [{"name": "Text"}]})";
// The four border numbers have the top as the second, so Btn's top border is 2. Dot leaves out
// pivot and border to bring in the defaults.
const char* kAtlas = R"({"sprites": [
  {"name": "Btn", "rect": [2, 4, 10, 6], "pivot": [0, 1], "border": [1, 2, 3, 1]},
  {"name": "Dot", "rect": [0, 0, 1, 1]}]})";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value.
BundleWriter SampleWriter() {
  BundleWriter w("ui/view/mainview.asset");
  EXPECT_TRUE(w.AddAsset("FrameIcon", AssetType::Template, std::string_view(kTemplate)));
  // The two control bytes show that text is carried as raw bytes. The second escape ends before
  // the "s", which is no hex digit.
  EXPECT_TRUE(w.AddAsset("phrase", AssetType::Text, std::string_view("\x01\x02scrambled")));
  // 11025 samples at 22050 per second last 0.5 seconds, the length checked after loading.
  EXPECT_TRUE(w.AddAsset("ui_Sound_Win", AssetType::Audio, MakeWav(22050, 1, 11025)));
  EXPECT_TRUE(w.AddAsset("Bg", AssetType::Texture, MakePng(3, 2)));
  EXPECT_TRUE(w.AddAtlas("Main", kAtlas, MakePng(16, 16)));
  return w;
}

}  // namespace

TEST(AssetBundle, LoadsEveryTypeByNameAndCachesIt) {
  ScratchDir dir;
  ASSERT_TRUE(SampleWriter().Write(dir / "ui/view/mainview.asset"));
  auto bundle = Bundle::Open(dir / "ui/view/mainview.asset");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleName(), "ui/view/mainview.asset");
  // Sorted by byte value, not by the order of adding: capitals come before small letters, so
  // "Main" stands before "phrase".
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Bg", "FrameIcon", "Main", "phrase", "ui_Sound_Win"}));

  auto tpl = bundle->Load<TemplateAsset>("FrameIcon");
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->root().name, "FrameIcon");
  ASSERT_EQ(tpl->root().children.size(), 1u);
  EXPECT_EQ(tpl->root().children[0].name, "Text");

  auto text = bundle->Load<TextAsset>("phrase");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "\x01\x02scrambled");

  auto clip = bundle->Load<AudioClip>("ui_Sound_Win");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  auto tex = bundle->Load<TextureAsset>("Bg");
  ASSERT_TRUE(tex && tex->texture());
  EXPECT_EQ(tex->texture()->width(), 3);
  EXPECT_EQ(tex->texture()->GetPixel(2, 1).r, 2);

  auto atlas = bundle->Load<SpriteAtlasAsset>("Main");
  ASSERT_TRUE(atlas && atlas->texture());
  const auto* btn = atlas->FindFrame("Btn");
  ASSERT_TRUE(btn);
  EXPECT_EQ(btn->rect, Rect(2, 4, 10, 6));
  EXPECT_EQ(btn->pivot, Vec2(0, 1));
  EXPECT_EQ(btn->borderTop, 2);
  // Without a pivot in the catalog a sprite turns about its middle.
  EXPECT_EQ(atlas->FindFrame("Dot")->pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(atlas->FindFrame("Nope"), nullptr);

  // Same object on a second load; a wrong type or a missing name gives none.
  EXPECT_EQ(bundle->Load("FrameIcon"), tpl);
  // The asset exists and is already cached, but asking for it as another type must give nothing
  // rather than a wrongly cast object.
  EXPECT_FALSE(bundle->Load<TextAsset>("FrameIcon"));
  // Names inside a bundle are matched with their case, unlike the bundle names looked up in a
  // manifest.
  EXPECT_FALSE(bundle->Load("frameicon"));
  EXPECT_FALSE(bundle->Load("Missing"));
}

TEST(AssetBundle, CloseKeepsOrUnloadsLoadedObjects) {
  ScratchDir dir;
  ASSERT_TRUE(SampleWriter().Write(dir / "b.asset"));

  auto keep = Bundle::Open(dir / "b.asset");
  auto text = keep->Load<TextAsset>("phrase");
  auto tex = keep->Load<TextureAsset>("Bg");
  // Closing with false cuts off further loading, even of an asset loaded before, while the objects
  // already handed out keep their contents.
  keep->Close(false);
  EXPECT_TRUE(keep->isClosed());
  EXPECT_FALSE(keep->Load("phrase"));
  EXPECT_FALSE(text->isUnloaded());
  EXPECT_EQ(text->text(), "\x01\x02scrambled");
  EXPECT_TRUE(tex->texture());

  auto drop = Bundle::Open(dir / "b.asset");
  auto text2 = drop->Load<TextAsset>("phrase");
  auto clip = drop->Load<AudioClip>("ui_Sound_Win");
  auto atlas = drop->Load<SpriteAtlasAsset>("Main");
  // Closing with true empties the objects although the test still holds them: the pointers stay
  // valid, but holders find the data gone and isUnloaded() set.
  drop->Close(true);
  EXPECT_TRUE(text2->isUnloaded());
  EXPECT_TRUE(text2->bytes().empty());
  EXPECT_TRUE(clip->isUnloaded());
  EXPECT_TRUE(clip->bytes().empty());
  EXPECT_FALSE(atlas->texture());
  // Objects from the first bundle are not affected by closing the second.
  EXPECT_FALSE(text->isUnloaded());
}

TEST(AssetBundle, EntriesAreReadFromTheFileAndFontsInPlace) {
  // The test needs this font installed on the machine and fails at the assertion below without it.
  const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(kFont, std::ios::binary);
  ASSERT_TRUE(in) << kFont;
  std::vector<std::uint8_t> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BundleWriter w = SampleWriter();
  ASSERT_TRUE(w.AddAsset("Latin", AssetType::Font, ttf));
  ScratchDir dir;
  ASSERT_TRUE(w.Write(dir / "b.asset"));

  auto archive = ZipArchive::OpenFile(dir / "b.asset", nullptr);
  ASSERT_TRUE(archive);
  auto slice = archive->StoredSlice("assets/Latin.ttf");
  ASSERT_TRUE(slice) << "fonts are stored uncompressed and read in place";
  // Ten bytes more than the font, so that a read running on into the archive data after the entry
  // would show up.
  std::vector<std::uint8_t> inPlace(ttf.size() + 10);
  EXPECT_EQ(slice->ReadAt(0, inPlace.data(), inPlace.size()), ttf.size()) << "the slice ends with the entry";
  inPlace.resize(ttf.size());
  EXPECT_EQ(inPlace, ttf);
  std::uint8_t tail[4] = {};
  // Starting two bytes before the end with room for four gives 2, and the second byte read is the
  // font's last.
  EXPECT_EQ(slice->ReadAt(ttf.size() - 2, tail, sizeof tail), 2u);
  EXPECT_EQ(tail[1], ttf.back());
  EXPECT_FALSE(archive->StoredSlice("bundle.json")) << "compressed entries are inflated, not read in place";
  EXPECT_FALSE(archive->StoredSlice("assets/none.ttf"));
  // The same archive without a file behind it: there is nothing to read in place, but Read still
  // returns the entry's full contents.
  auto inMemory = ZipArchive::FromBytes(w.WriteToMemory(), nullptr);
  ASSERT_TRUE(inMemory);
  EXPECT_FALSE(inMemory->StoredSlice("assets/Latin.ttf")) << "only a file can be read in place";
  EXPECT_EQ(inMemory->Read("assets/Latin.ttf"), ttf);

  // The font outlives the bundle and the archive it came from.
  std::shared_ptr<FontAsset> font;
  {
    auto bundle = Bundle::Open(dir / "b.asset");
    ASSERT_TRUE(bundle);
    font = bundle->Load<FontAsset>("Latin");
    ASSERT_TRUE(font && font->font() && font->font()->valid());
    EXPECT_EQ(bundle->Load<TextAsset>("phrase")->text(), "\x01\x02scrambled");
    // False leaves the font loaded; the bundle object itself goes at the end of this block.
    bundle->Close(false);
  }
  // The archive and the slice opened by the test go as well, so the glyph below can come only
  // through what the font itself holds.
  archive.reset();
  slice.reset();
  EXPECT_GT(font->font()->GetGlyph(U'A', 32).width, 0);
  auto fromBytes = Bundle::FromBytes(w.WriteToMemory(), "mem");
  ASSERT_TRUE(fromBytes);
  // A bundle held in memory has no file to read from in place, yet its font must work just the
  // same.
  auto copied = fromBytes->Load<FontAsset>("Latin");
  ASSERT_TRUE(copied && copied->font()->valid());
}

TEST(AssetBundle, SameAssetsGiveSameBytes) {
  BundleWriter a("common/atlas.asset");
  a.AddAsset("z", AssetType::Text, std::string_view("last"));
  a.AddAsset("a", AssetType::Text, std::string_view("first"));
  a.AddAtlas("m", kAtlas, MakePng(16, 16));
  // The same assets as in `a`, added in the opposite order, so equal bytes mean that the writer
  // sorts them itself.
  BundleWriter b("common/atlas.asset");
  b.AddAtlas("m", kAtlas, MakePng(16, 16));
  b.AddAsset("a", AssetType::Text, std::string_view("first"));
  b.AddAsset("z", AssetType::Text, std::string_view("last"));

  const auto bytesA = a.WriteToMemory();
  ASSERT_FALSE(bytesA.empty());
  // Equal input gives equal files, so comparing bytes is enough to tell whether a bundle changed.
  EXPECT_EQ(bytesA, b.WriteToMemory());

  ScratchDir dir;
  ASSERT_TRUE(a.Write(dir / "x.asset"));
  std::ifstream in(dir / "x.asset", std::ios::binary);
  std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)), {});
  // Write and WriteToMemory must agree to the byte, so either can stand for the other in these
  // tests.
  EXPECT_EQ(onDisk, bytesA);

  // Entries are sorted and carry the fixed 1980-01-01 time, whenever they were written.
  int err = 0;
  zip_t* zip = zip_open((dir / "x.asset").c_str(), ZIP_RDONLY, &err);
  ASSERT_TRUE(zip);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
    names.push_back(st.name);
    // Zip times carry no zone, and libzip turns them into a time_t as local time; localtime undoes
    // that, so the check holds in any time zone.
    std::tm* tm = std::localtime(&st.mtime);
    EXPECT_EQ(tm->tm_year + 1900, 1980) << st.name;
    // tm_yday counts from 0, so 0 is the first of January.
    EXPECT_EQ(tm->tm_yday, 0) << st.name;
  }
  zip_close(zip);
  // The atlas takes two entries, its sprite list and its image. The catalog is sorted in with the
  // rest and ends up last only because "bundle.json" follows "assets/".
  EXPECT_EQ(names, (std::vector<std::string>{"assets/a.bytes", "assets/m.atlas.json",
                                             "assets/m.png", "assets/z.bytes", "bundle.json"}));
}

TEST(AssetBundle, WriterRefusesBadAssets) {
  struct Case {
    const char* what;
    std::string name;
    AssetType type;
    std::vector<std::uint8_t> bytes;
  };
  const std::string notJson = "{nope";
  // Each row goes through the same call, so an atlas is refused even with a good image: AddAsset
  // has no sprite list to go with it, and AddAtlas is the way in.
  std::vector<Case> cases = {
      {"empty name", "", AssetType::Text, {1}},
      {"slash in name", "a/b", AssetType::Text, {1}},
      {"texture not PNG", "t", AssetType::Texture, {'G', 'I', 'F', '8'}},
      {"audio neither WAV nor Ogg", "s", AssetType::Audio, {'I', 'D', '3', 4}},
      {"template not JSON", "v", AssetType::Template, {notJson.begin(), notJson.end()}},
      {"atlas through AddAsset", "m", AssetType::Atlas, MakePng(2, 2)},
      {"second asset of a name", "dup", AssetType::Text, {2}},
  };
  BundleWriter w("x/y.asset");
  // Puts the name "dup" in place first, so the last row fails for its name and not for its bytes.
  ASSERT_TRUE(w.AddAsset("dup", AssetType::Text, std::vector<std::uint8_t>{1}));
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(w.AddAsset(c.name, c.type, c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // The sprite list is valid here and only the image is not, which the message must say.
  EXPECT_FALSE(w.AddAtlas("m", kAtlas, {1, 2, 3}, &error));
  EXPECT_NE(error.find("PNG"), std::string::npos) << error;
  // Only the first "dup" counts: a refused asset leaves nothing behind in the writer.
  EXPECT_EQ(w.assetCount(), 1u);
}

TEST(AssetBundle, OpenFailuresAreLoggedAndGiveNone) {
  ScratchDir dir;
  { std::ofstream(dir / "junk.asset") << "this is not a zip archive"; }
  // Starts from a sound bundle and changes only its catalog, so the format number is the only
  // thing left to object to.
  BundleWriter future("x.asset");
  future.AddAsset("a", AssetType::Text, std::string_view("1"));
  ASSERT_TRUE(future.Write(dir / "future.asset"));
  // Rewrite the catalog with another format number.
  {
    int err = 0;
    zip_t* zip = zip_open((dir / "future.asset").c_str(), 0, &err);
    // Static because libzip does not copy the buffer and reads it only in zip_close; the last
    // argument below, 0, tells it not to free the memory. The minus one leaves out the closing
    // null byte, which is not part of the JSON.
    static const char kCatalog[] = R"({"format": 2, "assets": []})";
    zip_source_t* src = zip_source_buffer(zip, kCatalog, sizeof kCatalog - 1, 0);
    ASSERT_GE(zip_file_add(zip, "bundle.json", src, ZIP_FL_OVERWRITE), 0);
    // The archive is written only here, so a failure to replace the entry would first show in this
    // result.
    ASSERT_EQ(zip_close(zip), 0);
  }
  struct Case {
    std::string file;
    std::string reason;
  };
  for (const Case& c : {Case{"missing.asset", "no such file"}, Case{"junk.asset", "not a zip"},
                        Case{"future.asset", "format is not 1"}}) {
    // A new capture for each file, so the count below is that of one opening: exactly one line per
    // failure.
    LogCapture log;
    EXPECT_FALSE(Bundle::Open(dir / c.file)) << c.file;
    ASSERT_EQ(log.lines().size(), 1u) << c.file;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    // The line must name the file as well as the reason, or a log with many bundles would not tell
    // which one failed.
    EXPECT_NE(log.lines()[0].text.find(c.file), std::string::npos) << log.lines()[0].text;
  }
}

TEST(AssetBundle, BrokenAssetDataIsLoggedNotCached) {
  BundleWriter w("x.asset");
  // Valid JSON, but not a template.
  ASSERT_TRUE(w.AddAsset("View", AssetType::Template, std::string_view(R"({"format": 1})")));
  // A sprite of 9 by 9 in an image of 4 by 4. The writer lets both assets through; the faults come
  // out only on loading.
  ASSERT_TRUE(w.AddAtlas("Atlas", R"({"sprites": [{"name": "a", "rect": [0, 0, 9, 9]}]})",
                         MakePng(4, 4)));
  auto bundle = Bundle::FromBytes(w.WriteToMemory(), "mem");
  ASSERT_TRUE(bundle);
  LogCapture log;
  EXPECT_FALSE(bundle->Load("View"));
  EXPECT_FALSE(bundle->Load("Atlas"));
  // One line for each failed load, and none from opening the bundle, which had succeeded before
  // the capture began.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("root has no name"));
  EXPECT_TRUE(log.Contains("rect leaves the 4x4 image"));
}

TEST(AssetBundle, SteppedOpenReportsProgressAndFinishesOnce) {
  ScratchDir dir;
  ASSERT_TRUE(SampleWriter().Write(dir / "b.asset"));
  const auto size = std::filesystem::file_size(dir / "b.asset");
  // A quarter of the size plus one byte gives four steps whatever the remainder. With 1003 bytes a
  // step is 251: three reach 753 and the fourth covers the rest. Without the extra byte a step of
  // 250 would leave 3 bytes for a fifth.
  BundleOpenOperation op(dir / "b.asset", size / 4 + 1);
  EXPECT_FALSE(op.isDone());
  EXPECT_EQ(op.progress(), 0.0f);
  float last = 0.0f;
  int steps = 0;
  while (!op.isDone()) {
    op.Step();
    ++steps;
    // Strictly greater: each step must move the progress on, the last one to 1.
    EXPECT_GT(op.progress(), last);
    last = op.progress();
    // Ends the loop if the operation never finishes, so that the test fails instead of hanging.
    ASSERT_LT(steps, 10);
  }
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(op.progress(), 1.0f);
  ASSERT_TRUE(op.bundle());
  EXPECT_TRUE(op.bundle()->Load<TextAsset>("phrase"));
  op.Step();  // nothing more happens
  EXPECT_TRUE(op.isDone());

  LogCapture log;
  BundleOpenOperation missing(dir / "none.asset");
  missing.Step();
  // Done does not mean opened: a missing file finishes the operation as well, with no bundle and
  // the reason in error().
  EXPECT_TRUE(missing.isDone());
  EXPECT_FALSE(missing.bundle());
  EXPECT_NE(missing.error().find("no such file"), std::string::npos);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(AssetBundle, ManifestListsTransitiveDependenciesInOpeningOrder) {
  std::string error;
  // The order in these lists does not decide the result. The notice view names the font first, yet
  // the atlas comes out first, and the main view names the notice view first, yet it follows both
  // files it needs itself.
  auto manifest = BundleManifest::FromDirectDependencies(
      {{"ui/view/mainview.asset", {"ui/view/noticeview.asset", "common/atlas.asset"}},
       {"ui/view/noticeview.asset", {"common/font.asset", "common/atlas.asset"}},
       {"common/atlas.asset", {}},
       {"common/font.asset", {}}},
      &error);
  ASSERT_TRUE(manifest) << error;
  // Each bundle after everything it depends on; each once, though reached twice.
  EXPECT_EQ(manifest->GetAllDependencies("ui/view/mainview.asset"),
            (std::vector<std::string>{"common/atlas.asset", "common/font.asset",
                                      "ui/view/noticeview.asset"}));
  // Bundle names are found whatever their case, so the mixed spelling reaches the same entry. The
  // bundle itself is not in its own list.
  EXPECT_EQ(manifest->GetAllDependencies("UI/View/NoticeView.asset"),
            (std::vector<std::string>{"common/atlas.asset", "common/font.asset"}));
  EXPECT_TRUE(manifest->GetAllDependencies("common/atlas.asset").empty());
  // An unknown bundle gives an empty list, just like a known one that depends on nothing.
  EXPECT_TRUE(manifest->GetAllDependencies("no/such.asset").empty());
  EXPECT_EQ(manifest->GetAllAssetBundles().size(), 4u);

  // Carried by the root bundle and read back unchanged.
  BundleWriter root("streamingassets");
  ASSERT_TRUE(root.AddAsset(std::string(BundleManifest::kAssetName), AssetType::Manifest,
                            manifest->ToJson()));
  ScratchDir dir;
  ASSERT_TRUE(root.Write(dir / "streamingassets"));
  auto bundle = Bundle::Open(dir / "streamingassets");
  ASSERT_TRUE(bundle);
  // Asked for by its literal name, which ties the value of kAssetName to what loaders ask for.
  auto loaded = bundle->Load<BundleManifest>("assetbundlemanifest");
  ASSERT_TRUE(loaded);
  // Comparing the JSON covers each bundle and its direct dependencies; the check after it covers
  // the order worked out from them.
  EXPECT_EQ(loaded->ToJson(), manifest->ToJson());
  EXPECT_EQ(loaded->GetAllDependencies("ui/view/mainview.asset"),
            manifest->GetAllDependencies("ui/view/mainview.asset"));
}

TEST(AssetBundle, ManifestRefusesCyclesAndUnknownBundles) {
  struct Case {
    std::map<std::string, std::vector<std::string>> direct;
    std::string reason;
  };
  // The message names only the loop: starting from "a" the walk goes a, b, c and back to b, and
  // "a" is left out because it is not on the loop.
  const std::vector<Case> cases = {
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}, "cycle: b -> c -> b"},
      {{{"a", {"a"}}}, "cycle: a -> a"},
      {{{"a", {"ghost"}}}, "\"a\" depends on \"ghost\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(BundleManifest::FromDirectDependencies(c.direct, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // One row has a string where a list belongs and one has an unknown format. The others hold names
  // that climb out through ".." or start at the root, which are refused as a bundle, as a
  // dependency and in the middle of a path.
  for (const char* bad : {R"({"format": 1, "bundles": {"a": "b"}})",
                          R"({"format": 1, "bundles": {"../../etc/x.asset": []}})",
                          R"({"format": 1, "bundles": {"ui/a.asset": ["/abs/b.asset"]}})",
                          R"({"format": 1, "bundles": {"ui/a.asset": ["ui/../../b.asset"]}})",
                          R"({"format": 2, "bundles": {}})"}) {
    std::string error;
    EXPECT_FALSE(BundleManifest::Parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

#include "engine/app/Engine.h"
#include "engine/core/SceneManager.h"

TEST(AssetBundle, UnloadingUnusedAssetsForgetsOnlyWhatNobodyHolds) {
  Engine engine;
  // Connects the scene manager's request to the bundles; the unloading below relies on it having
  // been installed first.
  Bundle::InstallUnusedAssetsHandler();
  auto bundle = Bundle::FromBytes(SampleWriter().WriteToMemory(), "mem");
  ASSERT_TRUE(bundle);
  auto held = bundle->Load<TextAsset>("phrase");
  // The weak pointer watches the texture without keeping it alive, leaving the bundle's cache as
  // its only owner.
  std::weak_ptr<Asset> unheld = bundle->Load("Bg");
  ASSERT_FALSE(unheld.expired());  // kept by the bundle's cache

  auto op = SceneManager::UnloadUnusedAssets();
  // The request is carried out by the frame loop, so one step has to pass before the operation is
  // done.
  engine.Step(0.1);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(unheld.expired());
  EXPECT_EQ(bundle->Load<TextAsset>("phrase"), held);  // still the same object
  auto again = bundle->Load<TextureAsset>("Bg");        // decoded afresh
  ASSERT_TRUE(again && again->texture());
  // Both cached assets now have a holder outside the bundle, `held` and `again`, so there is
  // nothing to drop.
  EXPECT_EQ(bundle->DropUnusedAssets(), 0);
}

#include "engine/assets/ResourceFolder.h"

TEST(AssetResourceFolder, LoadsLooseFilesByAssetPath) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "UI/Loading");
  std::filesystem::create_directories(dir / "Common/Atlas");
  // Does not create folders, which is why the two above are made first. Binary mode and the
  // explicit length keep image and sound bytes as they are.
  auto write = [&](const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir / rel, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  write("UI/Loading/Root.json", text(kTemplate));
  write("UI/Loading/Bar.png", MakePng(4, 2));
  // This and the image on the next line share the path "Common/Atlas/Main", so loading that path
  // has two candidates and must choose the atlas.
  write("Common/Atlas/Main.atlas.json", text(kAtlas));
  write("Common/Atlas/Main.png", MakePng(16, 16));
  write("Common/tick.wav", MakeWav(8000, 1, 2000));
  write("Common/notes.txt", text("hello"));
  write("Common/broken.json", text("{"));

  ResourceFolder res(dir.path().string());
  // Assets are asked for without the extension, as with bundles; the folder finds Root.json on its
  // own.
  auto tpl = res.Load<TemplateAsset>("UI/Loading/Root");
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->root().name, "FrameIcon");
  EXPECT_EQ(res.Load("UI/Loading/Root"), tpl);  // cached
  EXPECT_EQ(res.Load<TextureAsset>("UI/Loading/Bar")->texture()->width(), 4);
  auto atlas = res.Load<SpriteAtlasAsset>("Common/Atlas/Main");  // not taken for a texture
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(atlas->FindFrame("Btn"));
  // 2000 samples at 8000 per second last 0.25 seconds.
  EXPECT_FLOAT_EQ(res.Load<AudioClip>("Common/tick")->length(), 0.25f);
  EXPECT_EQ(res.Load<TextAsset>("Common/notes")->text(), "hello");

  LogCapture log;
  EXPECT_FALSE(res.Load("Common/none"));
  EXPECT_EQ(log.lines().size(), 0u);  // missing is not an error
  EXPECT_FALSE(res.Load("Common/broken"));
  EXPECT_TRUE(log.Contains("resources: cannot load \"Common/broken\""));
  // The last two would name an existing sound if the path were simply followed. They are refused
  // all the same, so an asset can be reached under its plain spelling only.
  for (const char* escape : {"../etc/passwd", "Common/../../x", "/etc/passwd", "Common//tick", "./Common/tick"}) {
    EXPECT_FALSE(res.Load(escape)) << escape;
  }
  EXPECT_TRUE(log.Contains("refused asset path \"../etc/passwd\""));
}

#include "engine/core/Awaitables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace {

// Opens a bundle the way a loader routine does: one step per frame. The operation is a
// member, not a copy captured by the predicate: GCC 12 destroys a lambda written inside a
// co_await expression twice.
class BundleOpener : public Behaviour {
 public:
  // Stays null until the opening has finished, and also afterwards if it failed.
  std::shared_ptr<Bundle> opened;
  int frames = 0;
  std::shared_ptr<BundleOpenOperation> op;
  // The path is taken by value because the routine lives on over several frames, long after the
  // caller's string is gone.
  Routine Open(std::string path) {
    // 64 bytes a step makes even a tiny bundle take several frames.
    op = std::make_shared<BundleOpenOperation>(path, 64);
    // The predicate does the work itself: each time it is asked, it takes one step, so `frames`
    // counts the steps as well.
    co_await WaitUntil([this] {
      ++frames;
      op->Step();
      return op->isDone();
    });
    opened = op->bundle();
  }
};

}  // namespace

TEST(AssetBundle, RoutineStepsTheOpeningOncePerFrame) {
  ScratchDir dir;
  BundleWriter w("small.asset");
  w.AddAsset("a", AssetType::Text, std::string_view("payload"));
  ASSERT_TRUE(w.Write(dir / "small.asset"));
  const auto size = std::filesystem::file_size(dir / "small.asset");
  // Rounds up, since a last partial piece takes a full step: 200 bytes give 263 / 64 = 4 steps,
  // ending at 64, 128, 192 and 200.
  const int steps = static_cast<int>((size + 63) / 64);

  Engine engine;
  auto* opener = GameObject::Create("Loader")->AddComponent<BundleOpener>();
  engine.Step(0.1);  // OnCreated: the routine may start now
  opener->StartRoutine(opener->Open(dir / "small.asset"));
  // One frame short of the number of steps, so the bundle must not be there yet; this would fail
  // if a frame took more than one step.
  engine.StepFrames(steps - 1, 0.1);
  EXPECT_FALSE(opener->opened);
  engine.StepFrames(2, 0.1);
  ASSERT_TRUE(opener->opened);
  // Two frames were run although one step was left; the spare frame must not add to the count.
  EXPECT_EQ(opener->frames, steps);
  auto names = opener->opened->GetAllAssetNames();
  ASSERT_EQ(names.size(), 1u);
  auto text = opener->opened->Load<TextAsset>("a");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "payload");
}
