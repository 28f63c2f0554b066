/*
 * Runs the content build on a small source tree made afresh for each test, then opens the
 * resulting bundles with the engine's own loaders. The fixture writes the sources, Build turns
 * them into an output folder, and the tests look at both the report and the files on disk. Covered
 * are the full build, incremental rebuilds with removal of stale bundles, refusal of bad sources,
 * the command-line tool and the mapping from asset path to bundle name. Building into the same
 * folder again is what exercises the incremental path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/assets/Bundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/PngCodec.h"
#include "tools/build/ContentBuilder.h"
#include "tools/cli/ContentTool.h"
#include "tools/common/FileIo.h"
#include "tools/tables/TableScrambler.h"

namespace fs = std::filesystem;
using tools::build::ContentBuilder;

namespace {

// The command-line test spells out these same four words as text, so the two must change together.
const platform::crypto::TeaKey kKey{0x01234567, 0x12345678, 0x23456789, 0x3456789a};
const char* kTable = R"({"dataList":[{"id":5,"key":"tipLang5","value":"第{0}关"}]})";

// A small content tree with one source of every kind the build handles.
class ContentBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests do not disturb each other's files, and whatever
    // an earlier run left there is deleted first. Without that, a first build could find bundles
    // already present and report them as unchanged.
    m_root = fs::path(TESMARU_BINARY_DIR) / "tests-tools-tmp" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_root);
    Put("Chinese/Config/tipLang.json", kTable);
    Put("Chinese/Config/sources/idioms.tsv", "一心一意\tyi1 xin1 yi1 yi4\n");
    Put("Common/Music/Ui/ui_Sound_CommonClick.sound.json",
        R"({"instruments":{"a":{"wave":"sine","release":0.01}},"tracks":[{"instrument":"a","sequence":"A5:0.1"}]})");
    Put("Common/Atlas/Main/StartBtn.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" rx="6" fill="#e8a33d"/></svg>)");
    Put("Common/Atlas/Main/atlas.json", R"({"sprites":{"StartBtn":{"border":[6,6,6,6]}}})");
    // 4 by 4 pixels of four bytes make the 64 bytes, all 255, which is opaque white.
    engine::PngCodec::Image dot{4, 4, std::vector<std::uint8_t>(64, 255)};
    ASSERT_TRUE(engine::PngCodec::WriteFile((Source() / "Common/Atlas/Main/Dot.png").string(), dot));
    // The view refers to a sprite as "atlas|sprite" and to a sound by its asset path. These two
    // references are what give its bundle the atlas and music dependencies checked below; "@" adds
    // none.
    Put("UI/View/MainView/MainView.json",
        R"({"format":1,"name":"MainView","components":[{"type":"Image","fields":{"m_Sprite":"Main|StartBtn",)"
        R"("m_Click":"Common/Music/Ui/ui_Sound_CommonClick","m_Self":"@"}}]})");
    Put("UI/View/MainView/notes.md", "not content");
    Put("Common/Foo/Bar@.json", R"({"format":1,"name":"Bar"})");
  }

  // A failed assertion here returns from Put alone, not from its caller. During SetUp it still
  // keeps the test body from running, because GoogleTest skips the body after a fatal failure
  // there.
  void Put(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(tools::WriteFile((Source() / relative).string(), text));
  }
  fs::path Source() const { return m_root / "src"; }
  fs::path Out() const { return m_root / "out"; }

  ContentBuilder::Report Build(const fs::path& out) {
    return ContentBuilder::Build({Source().string(), out.string(), kKey, {}});
  }

  fs::path m_root;
};

// Each item is followed by a space, the last one too, which is why the expected strings end in a
// blank.
std::string Joined(const std::vector<std::string>& items) {
  std::string all;
  for (const auto& item : items) all += item + " ";
  return all;
}

}  // namespace

TEST_F(ContentBuilderTest, PacksEveryKindIntoBundlesTheEngineReads) {
  const auto report = Build(Out());
  ASSERT_TRUE(report.ok()) << Joined(report.errors);
  // Six bundles come out of the tree. The "@" source gets a bundle of its own, and notes.md leaves
  // no trace.
  EXPECT_EQ(Joined(report.written),
            "chinese/config.asset common/atlas.asset common/foo/bar.asset common/music/ui.asset streamingassets "
            "ui/view/mainview.asset ");

  auto root = engine::Bundle::Open((Out() / "streamingassets").string());
  ASSERT_TRUE(root);
  auto manifest = root->Load<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllDependencies("ui/view/mainview.asset"),
            (std::vector<std::string>{"common/atlas.asset", "common/music/ui.asset"}));
  EXPECT_TRUE(manifest->GetAllDependencies("chinese/config.asset").empty());

  auto config = engine::Bundle::Open((Out() / "chinese/config.asset").string());
  ASSERT_TRUE(config);
  // The idioms file under sources is not packed as an asset, so the table is the sole name in this
  // bundle.
  EXPECT_EQ(config->GetAllAssetNames(), std::vector<std::string>{"tipLang"});
  auto table = config->Load<engine::TextAsset>("tipLang");
  ASSERT_TRUE(table);
  // The bundle holds the table scrambled; undoing it with the build's key must return the source
  // text byte for byte.
  EXPECT_NE(table->text(), kTable);
  const auto plain = tools::tables::TableScrambler(kKey).Unscramble(table->text());
  EXPECT_EQ(std::string(plain.begin(), plain.end()), kTable);

  auto atlasBundle = engine::Bundle::Open((Out() / "common/atlas.asset").string());
  ASSERT_TRUE(atlasBundle);
  auto atlas = atlasBundle->Load<engine::SpriteAtlasAsset>("Main");
  ASSERT_TRUE(atlas);
  const auto* button = atlas->FindFrame("StartBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->rect.width, 40);
  EXPECT_EQ(button->rect.height, 20);
  // The border comes from atlas.json, while the 40 by 20 size comes from the SVG itself.
  EXPECT_EQ(button->borderLeft, 6);
  ASSERT_NE(atlas->FindFrame("Dot"), nullptr);

  auto music = engine::Bundle::Open((Out() / "common/music/ui.asset").string());
  ASSERT_TRUE(music);
  auto clip = music->Load<engine::AudioClip>("ui_Sound_CommonClick");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.06, 0.005);  // 0.1 beat at 120 BPM plus the 10 ms release
  auto own = engine::Bundle::Open((Out() / "common/foo/bar.asset").string());
  ASSERT_TRUE(own);
  // The "@" is dropped from the bundle's file name but stays in the asset name, along with its
  // capital letter.
  EXPECT_TRUE(own->Contains("Bar@"));
}

TEST_F(ContentBuilderTest, RebuildsOnlyWhatChangedAndRemovesStaleBundles) {
  ASSERT_TRUE(Build(Out()).ok());
  const auto again = Build(Out());
  EXPECT_TRUE(again.written.empty()) << Joined(again.written);
  EXPECT_EQ(again.unchanged.size(), 6u);
  // Sources are untouched here, so the build has to notice the missing output itself, and it
  // rewrites that one bundle without touching the manifest.
  fs::remove(Out() / "common/atlas.asset");
  EXPECT_EQ(Joined(Build(Out()).written), "common/atlas.asset ");

  // Another output folder gets the very same bytes.
  ASSERT_TRUE(Build(m_root / "out2").ok());
  for (const char* bundle : {"streamingassets", "chinese/config.asset", "common/atlas.asset", "common/music/ui.asset"}) {
    EXPECT_EQ(tools::ReadFile((Out() / bundle).string()), tools::ReadFile((m_root / "out2" / bundle).string())) << bundle;
  }

  // This file matches no source, yet it must survive: the build may remove a stale bundle of its
  // own, such as common/foo/bar.asset, but not a file it did not write.
  ASSERT_TRUE(tools::WriteFile((Out() / "someone/else.asset").string(), "not ours"));
  fs::remove(Source() / "Common/Foo/Bar@.json");
  Put("Chinese/Config/gameArg.json", R"({"dataList":[{"id":4,"name":"exchangeRatio","arg":"10000"}]})");
  const auto changed = Build(Out());
  ASSERT_TRUE(changed.ok()) << Joined(changed.errors);
  // The new table changes the config bundle, and dropping Bar@ changes the set of bundles, so the
  // manifest in streamingassets is written again as well. The other three stay as they are.
  EXPECT_EQ(Joined(changed.written), "chinese/config.asset streamingassets ");
  EXPECT_EQ(Joined(changed.removed), "common/foo/bar.asset ");
  EXPECT_FALSE(fs::exists(Out() / "common/foo/bar.asset"));
  EXPECT_TRUE(fs::exists(Out() / "someone/else.asset"));
}

TEST_F(ContentBuilderTest, BadSourcesFailTheBuildAndWriteNothing) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  // Each entry adds one bad file to the otherwise good tree and names a fragment of the error it
  // must cause. A fragment is enough, since it is searched for in all errors joined together.
  const Case cases[] = {
      {"Top/Shallow.json", "{}", "two folders deep"},
      {"Chinese/Config/broken.json", "{\"dataList\":[", "not valid JSON"},
      {"Common/Music/Ui/bad.sound.json", R"({"instruments":{},"tracks":[]})", "\"instruments\" must be"},
      {"Common/Atlas/Main/Broken.svg", "<svg", "rsvg-convert failed"},
      {"UI/View/MainView/MainView.png", "not a png", "MainView"},
      {"UI/View/Other/Broken.json", R"({"format":1,"name":"B","fields":{"a":"Main|NoSuchSprite"}})",
       "atlas Main has no sprite \"NoSuchSprite\""},
      {"UI/View/Other/Broken.json", R"({"format":1,"name":"B","fields":{"a":"Shop|Coin"}})", "names no atlas"},
      {"UI/View/Other/Broken.json", R"({"format":1,"name":"B","fields":{"a":"Common/Music/Ui/NoSound"}})",
       "refers to Common/Music/Ui/NoSound, which no source provides"},
      {"Chinese/Config/phrase.json", R"({"dataList":[{"id":1,"content":"1,4,一心一意","slatNum":1}]})",
       "leaves the board"},
  };
  for (const Case& c : cases) {
    Put(c.file, c.text);
    const fs::path out = m_root / "bad";
    const auto report = Build(out);
    EXPECT_FALSE(report.ok()) << c.file;
    EXPECT_NE(Joined(report.errors).find(c.expected), std::string::npos) << c.file << ": " << Joined(report.errors);
    // The output folder is shared by all cases, so a manifest written by any one of them would
    // show up here.
    EXPECT_FALSE(fs::exists(out / "streamingassets")) << c.file;
    // The bad file has to go before the next case, or its error would fail the following builds
    // too and hide a case that wrongly succeeds.
    fs::remove(Source() / c.file);
  }
}

TEST_F(ContentBuilderTest, CommandLineBuildsAndDecodesATable) {
  std::ostringstream out, err;
  tools::ContentTool tool(out, err);
  const std::string key = "0x01234567,0x12345678,0x23456789,0x3456789a";
  ASSERT_EQ(tool.Run({"build", Source().string(), Out().string(), "--key", key}), 0) << err.str();
  // Drops what the build printed, so the comparison below sees the decoded table alone.
  out.str("");
  ASSERT_EQ(tool.Run({"decode-table", Out().string(), "Chinese/Config/tipLang", "--key", key}), 0) << err.str();
  EXPECT_EQ(out.str(), kTable);
  // A table that is not in the bundle ends with status 1. The call after it, which has no key and
  // a path with just one folder, ends with 2.
  EXPECT_EQ(tool.Run({"decode-table", Out().string(), "Chinese/Config/nothing", "--key", key}), 1);
  EXPECT_EQ(tool.Run({"decode-table", Out().string(), "Config/tipLang"}), 2);
}

// The folders, in lower case, name the bundle and the last part is the asset inside it. A trailing
// "@" makes the last part name the bundle too, so "Common/Foo/Bar@" gives common/foo/bar.asset.
// Paths with fewer than two folders give an empty name, which fits the "two folders deep" error
// above.
TEST(ContentBuilder, BundleOfFollowsTheAssetPathRules) {
  EXPECT_EQ(ContentBuilder::BundleOf("UI/View/MainView/FrameIcon"), "ui/view/mainview.asset");
  EXPECT_EQ(ContentBuilder::BundleOf("Chinese/Config/phrase"), "chinese/config.asset");
  EXPECT_EQ(ContentBuilder::BundleOf("Common/Foo/Bar@"), "common/foo/bar.asset");
  EXPECT_EQ(ContentBuilder::BundleOf("Config/phrase"), "");
  EXPECT_EQ(ContentBuilder::BundleOf("Foo@"), "");
}
