// The CPU rasterizer: triangles that share an edge cover each pixel once (no seam, no
// doubled line when half transparent), bilinear sampling in premultiplied alpha, nearest
// sampling, and the flat-colour shortcut for uniform texels agreeing with sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/software/Rasterizer.h"

namespace engine::raster {
namespace {

struct Frame {
  int width, height;
  std::vector<uint32_t> pixels;
  Frame(int w, int h, Color32 clear = {0, 0, 0, 255}) : width(w), height(h), pixels(size_t(w) * h, Pack(clear)) {}
  Target target() { return {pixels.data(), width, height, width}; }
  PixelRect all() const { return {0, 0, width, height}; }
  Color32 at(int x, int y) const { return Unpack(pixels[size_t(y) * width + x]); }
};

void Quad(std::vector<UIVertex>& v, std::vector<int>& idx, float l, float t, float r, float b, Color32 c,
          float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  const int base = static_cast<int>(v.size());
  v.push_back({l, t, c, u0, v0});
  v.push_back({r, t, c, u1, v0});
  v.push_back({r, b, c, u1, v1});
  v.push_back({l, b, c, u0, v1});
  for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(base + k);
}

// Meshes whose triangles tile a region, drawn half transparent white over black: a pixel
// blended twice would read 191, one left out 0; every pixel must read 128 or stay black.
TEST(RasterizerTest, TrianglesSharingAnEdgeCoverEveryPixelOnce) {
  struct Case {
    const char* name;
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
  };
  const Color32 half{255, 255, 255, 128};
  std::vector<Case> cases;
  {
    Case c;
    c.name = "a quad at fractional corners";
    Quad(c.vertices, c.indices, 3.3f, 2.7f, 57.6f, 41.2f, half);
    cases.push_back(c);
  }
  {
    // The pieces of a nine-slice: nine quads meeting on fractional lines.
    Case c;
    c.name = "nine pieces of a sliced panel";
    const float xs[] = {4.25f, 9.5f, 40.37f, 52.8f}, ys[] = {3.6f, 10.1f, 30.5f, 44.9f};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Quad(c.vertices, c.indices, xs[i], ys[j], xs[i + 1], ys[j + 1], half);
    cases.push_back(c);
  }
  {
    // A fan around an off-grid centre, edges at every slope.
    Case c;
    c.name = "a fan of twelve triangles";
    c.vertices.push_back({30.3f, 24.7f, half, 0, 0});
    for (int i = 0; i < 12; ++i) {
      const double a = i * 2 * M_PI / 12 + 0.1;
      c.vertices.push_back({30.3f + 22.0f * float(std::cos(a)), 24.7f + 19.0f * float(std::sin(a)), half, 0, 0});
    }
    for (int i = 0; i < 12; ++i) c.indices.insert(c.indices.end(), {0, 1 + i, 1 + (i + 1) % 12});
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    Frame f(64, 48);
    DrawTriangles(f.target(), f.all(), nullptr, c.vertices, c.indices);
    int covered = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const Color32 p = f.at(x, y);
        ASSERT_TRUE(p.r == 0 || p.r == 128) << c.name << ": pixel " << x << "," << y << " reads " << int(p.r);
        covered += p.r == 128;
      }
    EXPECT_GT(covered, 500) << c.name;
  }
  // And the covered region has no hole: the first case's inside, row by row.
  Frame f(64, 48);
  DrawTriangles(f.target(), f.all(), nullptr, cases[1].vertices, cases[1].indices);
  for (int y = 4; y <= 44; ++y)
    for (int x = 4; x <= 52; ++x) EXPECT_EQ(f.at(x, y).r, 128) << "hole at " << x << "," << y;
}

TEST(RasterizerTest, BilinearSamplingBlendsInPremultipliedAlphaAndNearestKeepsEdges) {
  // Opaque red next to a clear texel that holds white (atlases keep any colour under alpha
  // 0), stretched across 100 pixels over black. Blended without premultiplying, the white
  // under the clear texel would leak into the red's fringe.
  const std::vector<uint8_t> redClear = {255, 0, 0, 255, 255, 255, 255, 0};
  Frame f(100, 4);
  std::vector<UIVertex> v;
  std::vector<int> idx;
  Quad(v, idx, 0, 0, 100, 4, {255, 255, 255, 255});
  Source bilinear{redClear.data(), 2, 1, true};
  DrawTriangles(f.target(), f.all(), &bilinear, v, idx);
  int partial = 0;
  for (int x = 0; x < 100; ++x) {
    const Color32 p = f.at(x, 2);
    EXPECT_LE(p.g, 1) << "x " << x;
    EXPECT_LE(p.b, 1) << "x " << x;
    partial += p.r > 10 && p.r < 245;
  }
  EXPECT_GT(partial, 30) << "a ramp from red to black between the texel centres";
  EXPECT_NEAR(f.at(50, 2).r, 128, 3) << "half way between the texel centres";

  // Black and white, nearest: a hard step in the middle.
  const std::vector<uint8_t> blackWhite = {0, 0, 0, 255, 255, 255, 255, 255};
  Frame g(100, 4);
  Source nearest{blackWhite.data(), 2, 1, false};
  DrawTriangles(g.target(), g.all(), &nearest, v, idx);
  EXPECT_EQ(g.at(49, 1).r, 0);
  EXPECT_EQ(g.at(50, 1).r, 255);
  // Rotated by a quarter turn (v changes along the row): the same ramp, vertically.
  Frame h(4, 100);
  std::vector<UIVertex> rv;
  std::vector<int> ridx;
  const Color32 w{255, 255, 255, 255};
  rv = {{0, 0, w, 0, 0}, {4, 0, w, 0, 1}, {4, 100, w, 1, 1}, {0, 100, w, 1, 0}};
  ridx = {0, 1, 2, 2, 3, 0};
  Source bw{blackWhite.data(), 2, 1, true};
  DrawTriangles(h.target(), h.all(), &bw, rv, ridx);
  EXPECT_EQ(h.at(2, 2).r, 0);
  EXPECT_NEAR(h.at(2, 50).r, 128, 3);
  EXPECT_EQ(h.at(2, 97).r, 255);
}

TEST(RasterizerTest, UniformTexelsDrawnAsFlatColourMatchSampling) {
  // A 4 × 4 texture of one colour stretched over many pixels (the shortcut) and a 64 × 64
  // one of the same colour over the same pixels (sampled): the same picture, tinted and
  // half transparent.
  const Color32 tint{255, 128, 255, 128};
  auto fill = [](int n) {
    std::vector<uint8_t> t(size_t(n) * n * 4);
    for (size_t i = 0; i < t.size(); i += 4) t[i] = 200, t[i + 1] = 100, t[i + 2] = 50, t[i + 3] = 230;
    return t;
  };
  const auto small = fill(4), large = fill(64);
  std::vector<UIVertex> v;
  std::vector<int> idx;
  Quad(v, idx, 0.5f, 0.5f, 63.5f, 47.5f, tint);
  Frame a(64, 48, {20, 40, 60, 255}), b(64, 48, {20, 40, 60, 255});
  Source s1{small.data(), 4, 4, true}, s2{large.data(), 64, 64, true};
  DrawTriangles(a.target(), a.all(), &s1, v, idx);
  DrawTriangles(b.target(), b.all(), &s2, v, idx);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const Color32 p = a.at(x, y), q = b.at(x, y);
      ASSERT_NEAR(p.r, q.r, 1) << x << "," << y;
      ASSERT_NEAR(p.g, q.g, 1) << x << "," << y;
      ASSERT_NEAR(p.b, q.b, 1) << x << "," << y;
    }
  // Texel (200, 100, 50) at alpha 230 tinted (255, 128, 255) at 128: alpha 115 over the clear colour.
  const Color32 mid = a.at(30, 20);
  EXPECT_NEAR(mid.r, (200 * 115 + 20 * 140) / 255, 2);
  EXPECT_NEAR(mid.g, (50 * 115 + 40 * 140) / 255, 2);
  EXPECT_NEAR(mid.b, (50 * 115 + 60 * 140) / 255, 2);
}

}  // namespace
}  // namespace engine::raster
