// Frames drawn by the software renderer through the whole UI, read back at a few pixels:
// colours under known images, sibling and canvas order, opacity groups, 9-slice texels,
// clipping, the letterbox, ink where text is drawn, and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiTestFixture.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Tests build a scene with Box or MakeRect, step one frame with Draw and check pixels with At,
// which takes canvas positions so that expectations can be read off the layout.
class UiRenderTest : public UiFixture {
 protected:
  // The base must run first, because frontEnd() reaches into the engine it creates. Drawing is
  // switched on for each frame since a headless run otherwise draws on request.
  void SetUp() override {
    UiFixture::SetUp();
    frontEnd().SetDrawEveryFrame(true);
  }
  // Leaves the sprite unset, so the image is a flat rectangle of the given colour. A null parent
  // puts it directly under the fixture's canvas.
  Image* Box(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos, Color c) {
    auto* image = MakeRect(name, parent, size, pos)->AddComponent<Image>();
    image->color = c;
    return image;
  }
  // Steps a frame before reading, so changes made since the last call are in the picture. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  PngCodec::Image Draw() {
    Frame();
    PngCodec::Image img;
    EXPECT_TRUE(frontEnd().renderer()->ReadPixels(img));
    // With the variable set, the picture is also written as a PNG named after the running test. A
    // test that draws several times keeps its last picture.
    if (const char* dir = std::getenv("TESMARU_RENDER_DUMP"))
      PngCodec::WriteFile(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png", img);
    return img;
  }
  // Pixel at a canvas position (canvas centre origin, y up).
  Color32 At(const PngCodec::Image& img, Vec2 canvasPos) {
    Vec2 s = ui().CanvasToScreen(canvasPos);
    // Screen y grows upwards while image rows run from the top, hence the flip. On the 1080 × 1920
    // output the canvas centre is screen (540, 960) and reads row 959. There is no bounds check,
    // so the position must lie inside the picture.
    int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(UiRenderTest, LaterSiblingsHigherCanvasesAndGroupsCompose) {
  Box("Back", nullptr, {1080, 1920}, {}, {1, 1, 1, 1});
  // Red covers x from -300 to 100 and Blue x from -100 to 300, so they overlap between -100 and
  // 100.
  Box("Red", nullptr, {400, 400}, {-100, 0}, {1, 0, 0, 1});
  Box("Blue", nullptr, {400, 400}, {100, 0}, {0, 0, 1, 1});  // later: on top where they overlap
  GameObject* faded = MakeRect("Faded", nullptr, {200, 200}, {0, 600});
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Box("Black", faded, {200, 200}, {}, {0, 0, 0, 1});
  // Created without a parent, so this canvas is a root of its own and its order is weighed against
  // the fixture's canvas.
  GameObject* top = GameObject::Create("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  Box("Green", top, {100, 100}, {-250, 0}, {0, 1, 0, 1});
  // An earlier canvas in the hierarchy with a higher order still draws on top.
  canvas->sortingOrder = 0;

  auto img = Draw();
  // This point lies in both Red and Green; the higher canvas order decides.
  EXPECT_EQ(At(img, {-250, 0}), (Color32{0, 255, 0, 255}));
  // Above Green, whose top is at 50, and left of Blue, so Red alone covers the white here.
  EXPECT_EQ(At(img, {-200, 150}), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(img, {0, 0}), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(At(img, {0, 400}), (Color32{255, 255, 255, 255}));
  // Black at half opacity over white: 255 × 0.5 is about 128. The group's alpha reaches the child,
  // whose own colour is opaque.
  Color32 grey = At(img, {0, 600});
  EXPECT_NEAR(grey.r, 128, 3);
  EXPECT_EQ(grey.r, grey.b);

  // Now below the fixture canvas's order of 0, so the opaque Red covers Green.
  top->GetComponent<Canvas>()->sortingOrder = -5;
  img = Draw();
  EXPECT_EQ(At(img, {-250, 0}), (Color32{255, 0, 0, 255})) << "a lower sort order draws underneath";
}

TEST_F(UiRenderTest, SlicedSpriteKeepsCornerTexels) {
  // 3 × 3 texture, one colour per cell, 1-pixel borders: corners stay, centre stretches.
  std::vector<uint8_t> px(3 * 3 * 4, 255);
  Color32 cells[9] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255},
                      {255, 0, 255}, {10, 20, 30}, {200, 100, 50}, {90, 90, 90}};
  // Cells run row by row from the top left, which makes 4 the centre and 6 the bottom left. The
  // alpha bytes keep the 255 they were filled with.
  for (int i = 0; i < 9; ++i) px[i * 4] = cells[i].r, px[i * 4 + 1] = cells[i].g, px[i * 4 + 2] = cells[i].b;
  auto texture = std::make_shared<Texture>(3, 3, px);
  // Point filtering keeps the texels pure; blending neighbours would break the exact comparisons
  // below.
  texture->filter = FilterMode::Point;
  auto sprite = std::make_shared<Sprite>(texture);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 1;
  auto* image = MakeRect("Panel", nullptr, {300, 300})->AddComponent<Image>();
  image->sprite = sprite;
  image->type = Image::Type::Sliced;
  auto img = Draw();
  // The rect spans -150 to 150 and the border is one unit, so 149.5 is the middle of the outermost
  // strip.
  EXPECT_EQ(At(img, {-149.5f, 149.5f}), cells[0]) << "top-left texel in the top-left corner";
  EXPECT_EQ(At(img, {149.5f, 149.5f}), cells[2]);
  EXPECT_EQ(At(img, {-149.5f, -149.5f}), cells[6]);
  EXPECT_EQ(At(img, {0, 0}), cells[4]) << "the centre texel stretched over the middle";
  EXPECT_EQ(At(img, {0, 149.5f}), cells[1]);
  // Two units below the top edge, just past the strip between 149 and 150, so the centre texel
  // must already show.
  EXPECT_EQ(At(img, {0, 148}), cells[4]) << "the border stays one canvas unit thick";
}

TEST_F(UiRenderTest, AFadingSlicedPanelShowsNoSeamsWhereItsPiecesMeet) {
  // A tip's panel mid-fade: a nine-slice of one colour at half opacity, placed and sized
  // off the pixel grid. Every pixel inside must be blended exactly once.
  auto texture = std::make_shared<Texture>(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
  auto sprite = std::make_shared<Sprite>(texture);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 3;
  // The left edge falls at 0.37 - 300.65 = -300.28 and the bottom at 20.61 - 88.85 = -68.24. With
  // borders of 3 the inner seams lie at fractional positions too, near x = -297.28 and y = -65.24.
  GameObject* tip = MakeRect("Tip", nullptr, {601.3f, 177.7f}, {0.37f, 20.61f});
  tip->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* image = tip->AddComponent<Image>();
  image->sprite = sprite;
  image->type = Image::Type::Sliced;
  image->color = {0.2f, 0.4f, 1, 1};
  auto img = Draw();
  // The reference pixel, taken from the middle piece away from the seams. Blue at half opacity
  // over black gives about 128; a pixel blended twice would reach about 191 and one left out would
  // stay 0.
  const Color32 inside = At(img, {0, 20});
  EXPECT_NEAR(inside.b, 128, 2);
  int seams = 0;
  // Half-unit steps on a one-to-one output touch each pixel along the line. A mismatch adds 1, so
  // a bad pixel may be counted more than once; only zero matters.
  for (float x = -298; x <= 298; x += 0.5f)
    for (float y : {-66.0f, 20.0f, 105.0f}) seams += !(At(img, {x, y}) == inside);
  for (float y = -66; y <= 106; y += 0.5f)
    for (float x : {-297.0f, -290.0f, 0.0f, 290.0f, 297.0f}) seams += !(At(img, {x, y}) == inside);
  EXPECT_EQ(seams, 0) << "pixels along the rows and columns where the nine pieces meet differ";
}

TEST_F(UiRenderTest, MaskClipsDrawing) {
  GameObject* viewport = MakeRect("Viewport", nullptr, {400, 200});
  viewport->AddComponent<RectMask2D>();
  Box("Item", viewport, {300, 600}, {}, {1, 1, 0, 1});
  auto img = Draw();
  // The viewport reaches 100 units up and the item 300, so 90 is inside both and 120 is inside the
  // item alone.
  EXPECT_EQ(At(img, {0, 90}), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(At(img, {0, 120}), (Color32{0, 0, 0, 255})) << "outside the viewport the item is clipped";
}

TEST_F(UiRenderTest, TextLeavesInkInsideItsRect) {
  auto* text = MakeRect("Label", nullptr, {600, 200}, {0, 300})->AddComponent<Text>();
  text->text = "成语接龙";
  text->fontSize = 100;
  text->alignment = TextAnchor::MiddleCenter;
  // Full red over a black background lets the red channel alone tell ink from background.
  text->color = {1, 0.8f, 0, 1};
  auto img = Draw();
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) {
      // Samples every second column of every second row, so the inside count stands for roughly
      // four times as many pixels.
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      if (p[0] < 128) continue;
      // The rect in image pixels: 540 ± 300 across, and around row 960 - 300 = 660, ± 100, down.
      bool in = x >= 240 && x < 840 && y >= 560 && y < 760;
      ++(in ? inside : outside);
    }
  EXPECT_GT(inside, 1000) << "four CJK glyphs at 100 px";
  EXPECT_EQ(outside, 0);
}

TEST_F(UiRenderTest, ABestFitTextShrinksUntilItFitsAndStaysWhole) {
  // Ten digits at 46 do not fit 220 units; shrunk to fit, every digit is drawn.
  auto* text = MakeRect("Coins", nullptr, {220, 70}, {0, 0})->AddComponent<Text>();
  text->text = "2147483647";
  text->fontSize = 46;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = {1, 1, 1, 1};
  Draw();
  // Guards the setup: if the text already fitted at 46, the shrinking below would prove nothing.
  ASSERT_GT(text->preferredWidth(), 220.0f) << "the case needs a text too wide at its own size";
  EXPECT_EQ(text->fittedFontSize(), 46);

  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 20;
  Draw();
  EXPECT_LT(text->fittedFontSize(), 46);
  EXPECT_GE(text->fittedFontSize(), 20);
  // Half a unit of slack on the 220-unit width, the same limit the one-size-larger check uses
  // further down.
  EXPECT_LE(text->preferredWidth(), 220.5f);
  // One line holding all ten characters shows the text was shrunk, not wrapped or cut off.
  ASSERT_EQ(text->generator().lines().size(), 1u);
  EXPECT_EQ(text->generator().lines()[0].charCount, 10);
  // One size larger would not fit: it is the largest that does.
  text->fontSize = text->fittedFontSize() + 1;
  text->resizeTextForBestFit = false;
  // Best fit is off here, so the text is laid out at exactly the size set, one above the fitted
  // one.
  Draw();
  EXPECT_GT(text->preferredWidth(), 220.5f);

  // A short text keeps its size; the smallest size is kept even when it still overflows.
  text->resizeTextForBestFit = true;
  // Restores the size that the previous check overwrote, since it is the upper limit for best fit.
  text->fontSize = 46;
  text->text = "12";
  Draw();
  EXPECT_EQ(text->fittedFontSize(), 46);
  text->text = "21474836472147483647";
  text->resizeTextMinSize = 30;
  Draw();
  // Twenty digits do not fit at 30 either; the minimum wins over fitting.
  EXPECT_EQ(text->fittedFontSize(), 30);
}

TEST_F(UiRenderTest, WindowSizedOutputIsLetterboxed) {
  // The output size is read in SetUp, so the engine is restarted with the new one. 960 / 1920 =
  // 0.5 is the smaller scale, the canvas becomes 540 pixels wide, and (1000 - 540) / 2 leaves a
  // bar of 230 on each side.
  TearDown();
  width = 1000;
  height = 960;
  SetUp();
  Box("Back", nullptr, {1080, 1920}, {}, {1, 1, 1, 1});
  Box("Corner", nullptr, {100, 100}, {-490, 910}, {1, 0, 0, 1});
  auto img = Draw();
  // Takes image pixels counted from the top left instead of canvas positions, because the bars lie
  // outside the canvas.
  auto px = [&](int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return Color32{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(100, 480), (Color32{0, 0, 0, 255})) << "bar left of the canvas";
  EXPECT_EQ(px(900, 480), (Color32{0, 0, 0, 255})) << "bar right of the canvas";
  // Five pixels past the bar is 10 canvas units into the red box, which covers the canvas's
  // top-left 100 units.
  EXPECT_EQ(px(235, 5), (Color32{255, 0, 0, 255})) << "the canvas corner, scaled by half, after the 230 px bar";
  EXPECT_EQ(px(500, 480), (Color32{255, 255, 255, 255}));
}

TEST_F(UiRenderTest, HeadlessDrawsOnlyWantedFramesAndWritesScreenshots) {
  // Undoes what the fixture's SetUp switched on, so that frames are drawn on request again.
  frontEnd().SetDrawEveryFrame(false);
  Box("Red", nullptr, {200, 200}, {}, {1, 0, 0, 1});
  Frame(3);
  EXPECT_EQ(frontEnd().framesDrawn(), 0);
  auto* software = dynamic_cast<SoftwareRenderer*>(frontEnd().renderer());
  ASSERT_NE(software, nullptr);
  EXPECT_FALSE(software->hasSurface()) << "no picture asked for: no full-size surface";
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("ui-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "main.png").string();
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path));
  // The request alone writes nothing; the picture is drawn and saved while this frame is stepped.
  Frame();
  EXPECT_EQ(frontEnd().framesDrawn(), 1);
  EXPECT_TRUE(software->hasSurface());
  PngCodec::Image shot;
  ASSERT_TRUE(PngCodec::ReadFile(path, shot));
  EXPECT_EQ(shot.width, 1080);
  EXPECT_EQ(shot.height, 1920);
  EXPECT_EQ(At(shot, {0, 0}), (Color32{255, 0, 0, 255}));
  // A request covers one frame, so the next one goes undrawn again.
  Frame();
  EXPECT_EQ(frontEnd().framesDrawn(), 1);

  // Has to exist before the frame in which the write fails, or the message would be missed.
  LogCapture log;
  ScreenCapture::CaptureScreenshot((dir / "no-such-dir" / "x.png").string());
  Frame();
  EXPECT_TRUE(log.Contains("Screenshot")) << "a failed screenshot is logged, not fatal";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing
