// Software rendering, textures, PNG, letterbox fit and text layout, read back at pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Letterbox.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextGenerator.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {
namespace {

const char* kFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// The function-local static loads the font once, on the first call, and hands the same object to
// every later caller. A failed load is kept too: the null pointer is returned each time, so each
// text test asserts on it before use.
std::shared_ptr<Font> TestFont() {
  static std::shared_ptr<Font> font = Font::FromFile(kFontPath);
  return font;
}

// Rows are stored top to bottom with four bytes per pixel and no padding, so in a 200 wide image
// pixel (20, 50) starts at byte (50 * 200 + 20) * 4 = 40080. The coordinates must lie inside the
// image.
Color32 PixelAt(const PngCodec::Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Appends two triangles as six separate vertices, repeating corners 0 and 2, so the list can be
// drawn with an empty index list or with the plain indices 0 to 5. Texture coordinates run from
// (0, 0) at (l, t) to (1, 1) at (r, b).
void Quad(std::vector<UIVertex>& v, float l, float t, float r, float b, Color32 c) {
  UIVertex q[4] = {{l, t, c, 0, 0}, {r, t, c, 1, 0}, {r, b, c, 1, 1}, {l, b, c, 0, 1}};
  for (int k : {0, 1, 2, 2, 3, 0}) v.push_back(q[k]);
}

TEST(RenderTest, SoftwareRendererDrawsTexturedTintedAndClippedGeometry) {
  SoftwareRenderer r(200, 100);
  ASSERT_TRUE(r.ok());
  // Left half of the texture green, right half blue, drawn untinted.
  std::vector<uint8_t> px(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &px[(y * 4 + x) * 4];
      p[0] = 0, p[1] = x < 2 ? 255 : 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
    }
  Texture tex(4, 4, px);
  tex.filter = FilterMode::Point;
  r.BeginFrame({10, 10, 10, 255});
  std::vector<UIVertex> v;
  // Four texels across 100 pixels make each 25 wide: the check at x 20 falls in texel 0 (green)
  // and the one at x 80 in texel 3 (blue).
  Quad(v, 0, 0, 100, 100, {255, 255, 255, 255});
  r.DrawGeometry(&tex, v, {});
  v.clear();
  Quad(v, 100, 0, 200, 100, {255, 0, 0, 128});  // half-transparent red over the clear colour
  // The rectangle is x, y, width, height, so it keeps columns 100 to 149 of a quad that reaches to
  // 200. Pixel 120 is therefore blended, and pixel 170 keeps the clear colour.
  PixelRect clip{100, 0, 50, 100};
  r.SetClip(&clip);
  r.DrawGeometry(nullptr, v, {});
  r.SetClip(nullptr);
  r.EndFrame();

  PngCodec::Image img;
  ASSERT_TRUE(r.ReadPixels(img));
  EXPECT_EQ(PixelAt(img, 20, 50), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(img, 80, 50), (Color32{0, 0, 255, 255}));
  Color32 blended = PixelAt(img, 120, 50);
  // Alpha 128 over the clear colour of 10: red is (255 * 128 + 10 * 127) / 255, about 133, and
  // green is 10 * 127 / 255, about 5.
  EXPECT_NEAR(blended.r, 133, 3);
  EXPECT_NEAR(blended.g, 5, 3);
  EXPECT_EQ(PixelAt(img, 170, 50), (Color32{10, 10, 10, 255})) << "clip rect must cut the quad";
  EXPECT_EQ(r.drawCalls(), 2);
}

TEST(RenderTest, PngRoundTripAndBadInput) {
  PngCodec::Image img{3, 2, std::vector<uint8_t>(3 * 2 * 4)};
  // The alphas 100 to 105 are neither clear nor opaque, so the round trip fails if alpha is
  // dropped or the colours are changed by premultiplying.
  for (int i = 0; i < 6; ++i) {
    img.rgba[i * 4 + 0] = uint8_t(i * 40);
    img.rgba[i * 4 + 1] = uint8_t(255 - i);
    img.rgba[i * 4 + 2] = 7;
    img.rgba[i * 4 + 3] = uint8_t(100 + i);
  }
  // The process id keeps test processes that run at the same time out of each other's directory,
  // which is removed at the end.
  auto dir = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "a.png").string();
  std::string error;
  ASSERT_TRUE(PngCodec::WriteFile(path, img, &error)) << error;
  auto tex = Texture::FromPngFile(path, &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->pixels(), img.rgba);
  // A successful write must leave no ".part" file beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // Only the first four of the eight PNG signature bytes are right, so this must be refused before
  // any size can be read.
  std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(Texture::FromPng(junk, &error), nullptr);
  EXPECT_FALSE(error.empty());
  // The parent directory "missing" was not created, so the write has to report failure.
  EXPECT_FALSE(PngCodec::WriteFile((dir / "missing" / "b.png").string(), img, &error));
  // A 2 × 2 image needs 16 bytes and this one has 3. Here junk merely serves as the output buffer.
  PngCodec::Image wrong{2, 2, std::vector<uint8_t>(3)};
  EXPECT_FALSE(PngCodec::Encode(wrong, junk, &error));
  std::filesystem::remove_all(dir);
}

TEST(RenderTest, PngTexturesDecodeWhenFirstNeededAndAgainAfterRelease) {
  PngCodec::Image img{4, 3, std::vector<uint8_t>(4 * 3 * 4)};
  // The values wrap at 256, but as 7 is odd all 48 bytes still differ, so a swapped channel or a
  // shifted row shows up in the comparison.
  for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> png;
  ASSERT_TRUE(PngCodec::Encode(img, png));

  auto tex = Texture::FromPngDeferred(png);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 4);
  EXPECT_EQ(tex->height(), 3);
  EXPECT_FALSE(tex->pixelsResident()) << "the size comes from the header alone";
  // Read before the first pixels() call, which forces the decode; taken later, it could not show
  // that decoding leaves the version alone.
  const uint64_t version = tex->version();
  EXPECT_EQ(tex->pixels(), img.rgba);
  EXPECT_EQ(tex->version(), version) << "decoding is not a change";
  tex->ReleaseDecodedPixels();
  EXPECT_FALSE(tex->pixelsResident());
  // Pixel (3, 2) starts at byte (2 * 4 + 3) * 4 = 44. The pixels were just released, so this read
  // has to decode the PNG a second time.
  EXPECT_EQ(tex->GetPixel(3, 2), (Color32{img.rgba[44], img.rgba[45], img.rgba[46], img.rgba[47]}));

  // A changed texture is no longer its PNG: its pixels stay.
  tex->SetPixel(0, 0, {1, 2, 3, 4});
  tex->ReleaseDecodedPixels();
  EXPECT_TRUE(tex->pixelsResident());
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
  // The edit touched one pixel only; the others keep their decoded values.
  EXPECT_EQ(tex->GetPixel(3, 2).r, img.rgba[44]);

  // Drawn by the software renderer: drawn from the texture's own pixels, which stay. Drawn
  // through an SDL renderer: uploaded, then the decoded copy is let go.
  std::vector<UIVertex> v;
  Quad(v, 0, 0, 8, 8, {255, 255, 255, 255});
  std::vector<int> idx = {0, 1, 2, 3, 4, 5};
  {
    // A fresh texture is needed in each block: tex was edited above, so its pixels would stay
    // resident whichever renderer drew it.
    auto drawn = Texture::FromPngDeferred(png);
    SoftwareRenderer r(8, 8);
    r.BeginFrame({0, 0, 0, 255});
    r.DrawGeometry(drawn.get(), v, idx);
    r.EndFrame();
    EXPECT_TRUE(drawn->pixelsResident());
  }
  {
    auto drawn = Texture::FromPngDeferred(png);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    {
      // The inner scope ends the renderer before the surface it draws into is freed.
      SdlRenderer r(SDL_CreateSoftwareRenderer(surface));
      r.BeginFrame({0, 0, 0, 255});
      r.DrawGeometry(drawn.get(), v, idx);
      r.EndFrame();
      EXPECT_FALSE(drawn->pixelsResident());
    }
    SDL_FreeSurface(surface);
  }

  // A bad header is refused at once; a corrupt body turns transparent when first needed.
  std::string error;
  EXPECT_EQ(Texture::FromPngDeferred({0x89, 'P', 'N', 'G', 1, 2, 3}, &error), nullptr);
  EXPECT_FALSE(error.empty());
  // Keeps the offset from the end below within the data.
  ASSERT_GT(png.size(), 40u);
  std::vector<uint8_t> damaged = png;
  // A PNG ends with a 12-byte IEND chunk, so the byte 16 from the end is the first checksum byte
  // of the chunk before it. The header stays intact, which is why the deferred load still
  // succeeds.
  damaged.at(damaged.size() - 16) ^= 0xff;  // inside the image data, before the end chunk
  auto broken = Texture::FromPngDeferred(damaged);
  ASSERT_TRUE(broken);
  // Capturing starts after the load and before the first pixel read, so the single line expected
  // below comes from the failed decode.
  LogCapture log;
  EXPECT_EQ(broken->GetPixel(1, 1), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(RenderTest, BadFontsAndPixelsAreRefusedWithoutCrashing) {
  // Must exist before the font is built, because the constructor itself logs the bad data.
  LogCapture log;
  Font junk(std::vector<uint8_t>{1, 2, 3, 4}, "junk.ttf");
  EXPECT_FALSE(junk.valid());
  EXPECT_TRUE(log.Contains("junk.ttf"));
  EXPECT_EQ(junk.GetGlyph(U'中', 40).width, 0);
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = &junk;
  // Starts with one vertex so that the check for an empty list proves a failed Populate clears old
  // output.
  std::vector<UIVertex> v{UIVertex{}};
  EXPECT_FALSE(gen.Populate("中", s, v));
  EXPECT_TRUE(v.empty());
  std::string error;
  EXPECT_EQ(Font::FromFile("/no/such/font.ttf", &error), nullptr);
  EXPECT_FALSE(error.empty());

  Texture wrong(2, 2, std::vector<uint8_t>(5, 255));  // not 2 × 2 × 4 bytes
  EXPECT_TRUE(log.Contains("Texture pixels do not match its size"));
  EXPECT_EQ(wrong.GetPixel(1, 1), (Color32{0, 0, 0, 0})) << "left transparent";
  // Replacing the pixels checks the size as well, and reports a mismatch through its result.
  EXPECT_FALSE(wrong.SetPixels(std::vector<uint8_t>(3)));
  // Coordinates outside the texture read as transparent.
  EXPECT_EQ(wrong.GetPixel(-1, 9), (Color32{0, 0, 0, 0}));

  Letterbox degenerate(0, 0);
  EXPECT_GT(degenerate.scale(), 0.0f) << "a zero-sized output never divides by zero";
}

TEST(RenderTest, LetterboxKeepsAspectAndRoundTrips) {
  // The scale is the smaller of w / 1080 and h / 1920, and the space left over is split evenly.
  // For 1000 × 960 that is 0.5: the picture is 540 wide, 460 pixels remain, and each side bar gets
  // 230.
  struct Case {
    int w, h;
    float scale, offX, offY;
  } cases[] = {
      {1080, 1920, 1.0f, 0, 0},    // reference
      {540, 960, 0.5f, 0, 0},      // default window
      {1000, 960, 0.5f, 230, 0},   // wide window: bars left and right
      {540, 1200, 0.5f, 0, 120},   // tall window: bars top and bottom
  };
  for (const auto& c : cases) {
    Letterbox fit(c.w, c.h);
    EXPECT_FLOAT_EQ(fit.scale(), c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.offsetX(), c.offX);
    EXPECT_FLOAT_EQ(fit.offsetY(), c.offY);
    float px, py, cx, cy;
    // The canvas has its origin in the centre with y pointing up, while pixels count down from the
    // top left, so this corner must land exactly on the offsets.
    fit.CanvasToPixel(-540, 960, px, py);  // canvas top-left corner
    EXPECT_FLOAT_EQ(px, c.offX);
    EXPECT_FLOAT_EQ(py, c.offY);
    fit.ScreenToCanvas(static_cast<float>(c.w) / 2, static_cast<float>(c.h) / 2, cx, cy);
    EXPECT_NEAR(cx, 0, 1e-3);
    EXPECT_NEAR(cy, 0, 1e-3);
    // Tests the pixel just left of the picture, for example x 229 in the 1000 wide window. Where
    // there is no side bar, offX is 0 and the expectation holds trivially.
    EXPECT_FALSE(fit.ContainsPixel(c.offX - 1, c.offY + 10) && c.offX > 0);
  }
}

TEST(RenderTest, Utf8DecodingReplacesMalformedBytes) {
  EXPECT_EQ(TextGenerator::DecodeUtf8("a中\xF0\x9F\x98\x80"), (std::u32string{U'a', U'中', 0x1F600}));
  // These are the first two of the three bytes of 中; each stray byte yields its own U+FFFD.
  EXPECT_EQ(TextGenerator::DecodeUtf8("\xE4\xB8"), (std::u32string{0xFFFD, 0xFFFD}));  // cut short
  EXPECT_EQ(TextGenerator::DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
  // The bytes would decode to U+D800. Only the last character is checked: decoding must recover in
  // time to keep the x that follows.
  EXPECT_EQ(TextGenerator::DecodeUtf8("\xED\xA0\x80x").back(), U'x');                 // surrogate rejected
}

TEST(RenderTest, TextEmitsOneQuadPerCharacterWithBreaksAndSpaces) {
  auto font = TestFont();
  ASSERT_TRUE(font) << "bundled font missing at " << kFontPath;
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = font.get();
  s.fontSize = 40;
  s.rectX = -500, s.rectY = -100, s.rectWidth = 1000, s.rectHeight = 200;
  std::vector<UIVertex> v;
  ASSERT_TRUE(gen.Populate("Hi 成语\n好", s, v));
  // Seven characters at six vertices each, counting the space and the line break, so character n
  // always starts at vertex 6 * n.
  ASSERT_EQ(v.size(), 7u * 6u);
  ASSERT_EQ(gen.lines().size(), 2u);
  EXPECT_EQ(gen.lines()[0].charCount, 6);  // "Hi 成语" and its line break
  EXPECT_EQ(gen.lines()[1].firstChar, 6);
  // The space (char 2) and the break (char 5) are empty quads; ink quads have area.
  EXPECT_EQ(v[12].x, v[13].x);
  EXPECT_EQ(v[30].x, v[31].x);
  EXPECT_GT(v[19].x, v[18].x);
  // Text space has y pointing up: vertex 18 is the top left corner of 成 and vertex 20 its bottom
  // right.
  EXPECT_GT(v[18].y, v[20].y);
  // Second line sits below the first.
  EXPECT_LT(v[36].y, v[18].y - 30);
}

TEST(RenderTest, LatinCharactersTheCjkFontLacksComeFromTheFallback) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  // If the font had its own digits, the comparisons below would pass without touching the
  // fallback.
  ASSERT_FALSE(font->Provides(U'1')) << "the CJK font has no digits of its own";
  // Missing characters would all be the same box; real digits differ in shape.
  const Glyph one = font->GetGlyph(U'1', 48);
  const Glyph seven = font->GetGlyph(U'7', 48);
  const Glyph box = font->GetGlyph(0x10FFFD, 48);  // in no font: the missing-glyph box
  ASSERT_GT(one.width, 0);
  // Copies a glyph's coverage out of the shared atlas row by row, so two glyphs are compared by
  // shape and not by where they sit in the atlas.
  auto ink = [&](const Glyph& g) {
    std::vector<uint8_t> a;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) a.push_back(font->atlas()->GetPixel(g.atlasX + x, g.atlasY + y).a);
    return a;
  };
  EXPECT_NE(ink(one), ink(seven));
  EXPECT_NE(ink(one), ink(box));
}

TEST(RenderTest, TextWrapsCjkAnywhereLatinAtSpacesAndTruncates) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = font.get();
  s.fontSize = 40;
  const float cjk = static_cast<float>(font->GetGlyph(U'字', 40).advance);
  // Room for three full-width characters with one unit to spare, so seven characters break into
  // lines of 3, 3 and 1.
  s.rectWidth = cjk * 3 + 1;
  s.rectHeight = 1000;
  std::vector<UIVertex> v;

  gen.Populate("一二三四五六七", s, v);
  ASSERT_EQ(gen.lines().size(), 3u);
  EXPECT_EQ(gen.lines()[0].charCount, 3);
  EXPECT_EQ(gen.lines()[2].charCount, 1);

  gen.Populate("一二三，四", s, v);  // the comma may not start a line: it takes 三 along
  ASSERT_EQ(gen.lines().size(), 2u);
  EXPECT_EQ(gen.lines()[0].charCount, 2);

  s.rectWidth = static_cast<float>(font->GetGlyph(U'a', 40).advance) * 7;
  gen.Populate("aaa bbbb", s, v);  // "aaa bbbb" is 8 wide: breaks at the space
  ASSERT_EQ(gen.lines().size(), 2u);
  // The space stays at the end of the first line, which holds characters 0 to 3, so the second
  // starts at the first b.
  EXPECT_EQ(gen.lines()[1].firstChar, 4);

  s.rectWidth = 1000;
  // One and a half lines high: the first line fits and the second does not.
  s.rectHeight = static_cast<float>(font->LineHeight(40)) * 1.5f;
  gen.Populate("one\ntwo\nthree", s, v);
  EXPECT_EQ(gen.characterCount(), 4) << "only \"one\\n\" fits; the rest is cut";
  EXPECT_EQ(v.size(), 4u * 6u);
  s.verticalOverflow = VerticalWrapMode::Overflow;
  gen.Populate("one\ntwo\nthree", s, v);
  // With overflow allowed nothing is cut: 3 + 1 + 3 + 1 + 5 characters, both line breaks included.
  EXPECT_EQ(gen.characterCount(), 13);
}

TEST(RenderTest, TextAlignmentPlacesTheBlock) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = font.get();
  s.fontSize = 30;
  s.rectX = 0, s.rectY = 0, s.rectWidth = 600, s.rectHeight = 300;
  std::vector<UIVertex> v;
  // Lays out the same character again under the given anchor and measures the bounds of its quad.
  // The huge starting values are replaced by the first vertex; had Populate produced none, they
  // would remain and fail the checks.
  auto inkBox = [&](TextAnchor a, float& minX, float& maxX, float& minY, float& maxY) {
    s.alignment = a;
    gen.Populate("中", s, v);
    minX = minY = 1e9f, maxX = maxY = -1e9f;
    for (auto& p : v) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  };
  float l, r, b, t;
  inkBox(TextAnchor::UpperLeft, l, r, b, t);
  EXPECT_LT(l, 10);
  // With y pointing up the top edge of the rectangle is 300, so upper text has a large y and lower
  // text a small one.
  EXPECT_GT(t, 260);
  inkBox(TextAnchor::MiddleCenter, l, r, b, t);
  EXPECT_NEAR((l + r) / 2, 300, 4);
  EXPECT_NEAR((b + t) / 2, 150, 8);
  inkBox(TextAnchor::LowerRight, l, r, b, t);
  EXPECT_GT(r, 590);
  EXPECT_LT(b, 20);
}

TEST(RenderTest, RenderedTextLeavesInkWhereItIsDrawn) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  TextGenerator gen;
  TextGenerationSettings s;
  s.font = font.get();
  s.fontSize = 64;
  s.color = {255, 255, 255, 255};
  s.rectX = 0, s.rectY = 0, s.rectWidth = 400, s.rectHeight = 100;
  std::vector<UIVertex> v;
  gen.Populate("成语", s, v);
  // Local y-up rect (0..100) to pixels: flip into a 400 × 200 output, text in the top half.
  for (auto& p : v) p.y = 100 - p.y;
  // The output is twice as high as the text rectangle, which leaves rows 100 to 199 to show any
  // ink drawn out of place.
  SoftwareRenderer r(400, 200);
  r.BeginFrame({0, 0, 0, 255});
  // The glyph quads carry coordinates into the font's atlas, so that is the texture they must be
  // drawn with.
  r.DrawGeometry(font->atlas().get(), v, {});
  PngCodec::Image img;
  ASSERT_TRUE(r.ReadPixels(img));
  int inkTop = 0, inkBottom = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x)
      if (PixelAt(img, x, y).r > 128) ++(y < 100 ? inkTop : inkBottom);
  EXPECT_GT(inkTop, 300) << "two CJK glyphs at 64 px leave plenty of ink";
  EXPECT_EQ(inkBottom, 0);
  // Setting the variable to a directory saves the picture there for a look by eye; without it no
  // file is written.
  if (const char* dir = std::getenv("TESMARU_RENDER_DUMP")) r.SaveScreenshot(std::string(dir) + "/text.png");
}

}  // namespace
}  // namespace engine
