// Graphic meshes and the mesh-modifier hook: what a modifier sees for a known text, that
// its changes reach the screen, and image meshes (simple, sliced, filled).
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Paints every vertex by its x position, the way a gradient effect does: through the
// triangle stream, replaced as a whole.
class StreamPainter : public Behaviour, public IMeshModifier {
 public:
  // Reads the mesh as a flat triangle list, recolours it and writes it back. seenStream takes the
  // size before anything is replaced, so it reports what the text generated, not what this
  // modifier left behind.
  void ModifyMesh(VertexHelper& vh) override {
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    seenStream = static_cast<int>(stream.size());
    ++calls;
    // Splits at the local x of 0, which itself counts as green. Both colours have alpha 255, which
    // the tests rely on to tell repainted vertices.
    for (auto& v : stream) v.color = v.x < 0 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255};
    // Must come between reading and adding: the stream is already a copy, and the old vertices
    // have to go before the painted ones take their place.
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
  }
  int seenStream = 0;
  int calls = 0;
};

// Moves the k-th quad right by k × spacing through single-vertex writes (4 per quad), the
// way a letter-spacing effect does.
class QuadSpacer : public Behaviour, public IMeshModifier {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    // Relies on the vertices lying in quad order, four to a quad. The integer division gives the
    // quad's index: vertices 0 to 3 give 0, 4 to 7 give 1, so with a spacing of 2 the third quad
    // moves by 4.
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.x += spacing * static_cast<float>(i / 4);
      vh.SetUIVertex(v, i);
    }
  }
  // At 0 the modifier runs but leaves each x as it was.
  float spacing = 0;
};

class UiMeshTest : public UiFixture {};

// Counts modifier calls to tell a rebuilt mesh from a reused one. The text is four characters, a
// space, a line break and one more character, seven quads in all, and six stream vertices per quad
// make 42.
TEST_F(UiMeshTest, TextModifierSeesSixVerticesPerCharacterAndCanRecolour) {
  GameObject* go = MakeRect("Label", nullptr, {600, 200});
  auto* text = go->AddComponent<Text>();
  text->text = "成语 ok\n好";
  text->fontSize = 60;
  auto* painter = go->AddComponent<StreamPainter>();
  // The painter is attached before the mesh is first asked for, so this one build already passes
  // through it and the call count starts at 1.
  const VertexHelper& mesh = text->mesh();
  EXPECT_EQ(painter->seenStream, 7 * 6) << "every character, the space and the line break included";
  EXPECT_EQ(painter->calls, 1);
  ASSERT_EQ(mesh.currentIndexCount(), 7 * 6);
  for (const auto& v : mesh.vertices()) EXPECT_EQ(v.color.a, 255);

  // Unchanged inputs reuse the mesh; a text change, a rect change or a dirty mark rebuild it.
  text->mesh();
  // Still 1 after a second mesh() call with nothing changed in between.
  EXPECT_EQ(painter->calls, 1);
  text->text = "成语";
  text->mesh();
  EXPECT_EQ(painter->seenStream, 2 * 6);
  // The rebuild here comes from the width going from 600 to 700; the text itself is untouched.
  go->transform()->SetSizeDelta({700, 200});
  text->mesh();
  text->SetVerticesDirty();
  text->mesh();
  // One call each for the first build, the new text, the new rect and the dirty mark.
  EXPECT_EQ(painter->calls, 4);

  // A disabled modifier is skipped.
  painter->SetEnabled(false);
  // The dirty mark matters: without it the mesh would simply be reused, and an unchanged count
  // would not show that the disabled modifier was skipped.
  text->SetVerticesDirty();
  text->mesh();
  EXPECT_EQ(painter->calls, 4);
}

TEST_F(UiMeshTest, ModifierChangesReachTheScreen) {
  frontEnd().SetDrawEveryFrame(true);
  GameObject* go = MakeRect("Label", nullptr, {1000, 300});
  auto* text = go->AddComponent<Text>();
  // Eight full-width glyphs at 120 take about 960 of the 1000 units, so they stay on one line.
  // Centred, four fall on each side of x = 0, and no stroke has to cross the colour boundary.
  text->text = "一一一一一一一一";  // flat strokes through the middle line
  text->fontSize = 120;
  text->alignment = TextAnchor::MiddleCenter;
  go->AddComponent<StreamPainter>();
  Frame();
  PngCodec::Image img;
  ASSERT_TRUE(frontEnd().renderer()->ReadPixels(img));
  int red = 0, green = 0, white = 0;
  // The 200 rows around 960, the middle of the 1920-pixel picture, where the centred line lies.
  for (int y = 860; y < 1060; ++y)
    for (int x = 0; x < 1080; ++x) {
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 1080 + x) * 4];
      // The conditional picks which counter to increment. Despite its name, white counts red or
      // green pixels found on the wrong side of column 540, which is canvas x = 0.
      if (p[0] > 200 && p[1] < 60) ++(x < 540 ? red : white);
      if (p[1] > 200 && p[0] < 60) ++(x >= 540 ? green : white);
    }
  EXPECT_GT(red, 500) << "left half painted red by the modifier";
  EXPECT_GT(green, 500) << "right half painted green";
  EXPECT_EQ(white, 0) << "no colour on the wrong side";
}

TEST_F(UiMeshTest, SingleVertexWritesMoveQuads) {
  GameObject* go = MakeRect("Label", nullptr, {800, 200});
  auto* text = go->AddComponent<Text>();
  text->text = "abc";
  text->fontSize = 40;
  std::vector<UIVertex> before;
  text->mesh();
  // Copies the positions out, so the later rebuild cannot change what is compared against.
  text->mesh().GetUIVertexStream(before);
  auto* spacer = go->AddComponent<QuadSpacer>();
  spacer->spacing = 2;
  // Spacing is a plain field the text does not watch, so the rebuild is requested explicitly.
  text->SetVerticesDirty();
  std::vector<UIVertex> after;
  text->mesh().GetUIVertexStream(after);
  ASSERT_EQ(after.size(), 18u);
  // Vertices k * 6 to k * 6 + 5 belong to character k, so the three characters must have moved by
  // 0, 2 and 4.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(after[k * 6 + j].x - before[k * 6 + j].x, 2.0f * k) << k << "," << j;
}

TEST_F(UiMeshTest, TextIsRasterisedAtTheOutputsPixelSize) {
  // The fixture reads width and height in SetUp, which has already run at 1080 × 1920. Changing
  // them takes a full restart of the engine, and objects made before it must not be used
  // afterwards.
  TearDown();
  width = 540;  // half the canvas: glyphs are drawn at half their canvas size
  height = 960;
  SetUp();
  auto* text = MakeRect("Label", nullptr, {600, 200})->AddComponent<Text>();
  text->text = "中";
  text->fontSize = 80;
  std::vector<UIVertex> stream;
  text->mesh().GetUIVertexStream(stream);
  ASSERT_EQ(stream.size(), 6u);
  float canvasWidth = stream[1].x - stream[0].x;
  // Texture coordinates are fractions of the atlas, so their difference times the atlas width
  // gives the glyph's width in atlas pixels.
  float atlasPixels = (stream[1].u - stream[0].u) * static_cast<float>(Text::DefaultFont()->atlas()->width());
  EXPECT_GT(canvasWidth, 50);
  EXPECT_NEAR(atlasPixels, canvasWidth * 0.5f, 1.0f) << "one atlas pixel per output pixel";
}

TEST_F(UiMeshTest, TextFollowsItsFontAtlasWhenItGrows) {
  auto font = Font::FromFile("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
  ASSERT_TRUE(font);
  auto* text = MakeRect("Label", nullptr, {600, 200})->AddComponent<Text>();
  text->font = font;
  text->text = "中";
  text->fontSize = 80;
  std::vector<UIVertex> stream;
  text->mesh().GetUIVertexStream(stream);
  // On the 1080-wide output one canvas unit is one pixel, so the glyph to compare with is the one
  // rasterised at 80.
  const int glyphWidth = font->GetGlyph(U'中', 80).width;
  const int atlasBefore = font->atlas()->width() * font->atlas()->height();
  // Other texts fill the atlas until it must grow.
  for (char32_t c = 0x4E00; font->atlas()->width() * font->atlas()->height() == atlasBefore; ++c) font->GetGlyph(c, 100);
  // Read after the atlas has grown, so the difference below covers just the next mesh() call.
  int builds = text->rebuildCount();
  text->mesh().GetUIVertexStream(stream);
  EXPECT_EQ(text->rebuildCount(), builds + 1) << "the old texture coordinates are stale";
  // Checks the coordinates against the new atlas size. Had the width doubled, stale coordinates
  // would give twice the glyph's width here.
  EXPECT_NEAR((stream[1].u - stream[0].u) * static_cast<float>(font->atlas()->width()), glyphWidth, 0.01f);
  EXPECT_NEAR((stream[2].v - stream[0].v) * static_cast<float>(font->atlas()->height()),
              font->GetGlyph(U'中', 80).height, 0.01f);
}

TEST_F(UiMeshTest, ImageMeshesSimpleSlicedFilled) {
  auto texture = std::make_shared<Texture>(64, 64);
  // A 32 × 32 region of a 64 × 64 texture, so u runs from 0 to 0.5 across the sprite.
  auto sprite = std::make_shared<Sprite>(texture, 0, 0, 32, 32);
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 8;
  GameObject* go = MakeRect("Panel", nullptr, {200, 100});
  auto* image = go->AddComponent<Image>();
  image->sprite = sprite;
  EXPECT_EQ(image->mesh().currentVertCount(), 4);
  std::vector<UIVertex> stream;
  image->mesh().GetUIVertexStream(stream);
  EXPECT_FLOAT_EQ(stream[0].u, 0);
  EXPECT_FLOAT_EQ(stream[1].u, 0.5f) << "the sprite is the top-left quarter of the texture";

  image->type = Image::Type::Sliced;
  // A 3 × 3 grid in which each piece has its own four vertices; none are shared.
  EXPECT_EQ(image->mesh().currentVertCount(), 9 * 4);
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& v : image->mesh().vertices()) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(minX, -100);
  EXPECT_FLOAT_EQ(maxX, 100);
  image->fillCenter = false;
  EXPECT_EQ(image->mesh().currentVertCount(), 8 * 4);
  // Borders larger than the rect shrink together instead of overlapping.
  go->transform()->SetSizeDelta({10, 10});
  image->fillCenter = true;
  // Two borders of 8 need 16 units but the rect has 10. Its half-width is 5, and the small extra
  // allows for float rounding.
  for (const auto& v : image->mesh().vertices()) EXPECT_LE(std::fabs(v.x), 5.0f + 1e-4f);

  image->type = Image::Type::Filled;
  image->fillAmount = 0.25f;
  go->transform()->SetSizeDelta({200, 100});
  image->mesh().GetUIVertexStream(stream);
  // A quarter of the 200-unit width is 50. The texture is cut in the same proportion, not
  // squeezed: a quarter of 0.5 is 0.125.
  EXPECT_FLOAT_EQ(stream[1].x - stream[0].x, 50);
  EXPECT_FLOAT_EQ(stream[1].u, 0.125f);
  image->fillAmount = 0;
  // Nothing to fill gives an empty mesh rather than quads of zero width.
  EXPECT_EQ(image->mesh().currentVertCount(), 0);
}

}  // namespace
}  // namespace engine::testing
