// Sprites set on images from the bundled atlases, by tag and name or by "tag|sprite" path.
#include "client/util/UGUIUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "UResourcesFixture.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"

using namespace tesmaru;

namespace {

// Builds a real atlas bundle on disk and checks what sprite lookups leave on an Image component.
// SetUp packs one atlas, "Main", holding Coin and Gem, and creates the image; the tests then pass
// that image to UGUIUtility and look at its sprite and at the captured log. The folders member is
// declared first, so it is set up before the scene and removed after it.
class UGUIUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders.WriteManifest({{"common/atlas.asset", {}}});
    // 8 by 4 pixels at 4 bytes each, which leaves room for two 4 by 4 sprites side by side.
    engine::PngCodec::Image pixels{8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 255)};
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::PngCodec::Encode(pixels, png));
    engine::BundleWriter atlases("common/atlas.asset");
    ASSERT_TRUE(atlases.AddAtlas(
        "Main", R"({"sprites":[{"name":"Coin","rect":[0,0,4,4]},{"name":"Gem","rect":[4,0,4,4]}]})", png));
    ASSERT_TRUE(atlases.Write((folders.content() / "common/atlas.asset").string()));
    image = engine::GameObject::Create("Icon")->AddComponent<engine::Image>();
  }

  test::LoaderFolders folders;
  test::SceneFixture scene;
  engine::LogCapture log;
  engine::Image* image = nullptr;
};

TEST_F(UGUIUtilityTest, SpritesComeFromTheNamedAtlasByTagAndNameOrByPath) {
  ASSERT_NE(UGUIUtility::LoadAtlas("Main"), nullptr);
  EXPECT_EQ(UGUIUtility::LoadAtlas("Main")->name(), "Main");

  UGUIUtility::LoadSprite(image, "Main", "Coin");
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite, UGUIUtility::LoadAtlas("Main")->GetSprite("Coin"));

  UGUIUtility::LoadSprite(image, "Main|Gem");
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite, UGUIUtility::LoadAtlas("Main")->GetSprite("Gem"));

  // The image still shows Gem here, so the null below proves that an unknown name clears the
  // sprite.
  UGUIUtility::LoadSprite(image, "Main", "NoSuchSprite");  // the atlas's answer, none
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error Atlas Tag : Main"), 0);
}

TEST_F(UGUIUtilityTest, AMissingAtlasOrABadPathIsLoggedAndLeavesTheImageAlone) {
  UGUIUtility::LoadSprite(image, "Main", "Coin");
  // Kept for the last check: unlike an unknown sprite in a found atlas, these failures must not
  // touch the image.
  const auto coin = image->sprite;
  ASSERT_NE(coin, nullptr);

  EXPECT_EQ(UGUIUtility::LoadAtlas("Nowhere"), nullptr);
  UGUIUtility::LoadSprite(image, "Nowhere", "Coin");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error Atlas Tag : Nowhere"), 1);
  UGUIUtility::LoadSprite(image, "Nowhere|Coin");
  // The capture is never reset, so this total includes the line logged by the previous LoadSprite.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error Atlas Tag : Nowhere"), 2);
  UGUIUtility::LoadSprite(image, "MainCoin");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error Sprite Path : MainCoin"), 1);
  EXPECT_EQ(image->sprite, coin);
}

}  // namespace
