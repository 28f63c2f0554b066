#include "engine/render/software/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

// x * y / 255, rounded, for x, y in [0, 255].
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Both 8-bit lanes of 0x00XX00YY times `k` / 255.
inline uint32_t MulLanes(uint32_t lanes, uint32_t k) {
  const uint32_t t = lanes * k + 0x00800080u;
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// An RGBA texel (R in the low byte, as the bytes lie in memory) premultiplied by its alpha
// and reordered as 0xAARRGGBB.
inline uint32_t PremultipliedArgb(uint32_t rgba) {
  const uint32_t a = rgba >> 24;
  if (a == 255) return (rgba & 0xff00ff00u) | ((rgba >> 16) & 0xffu) | ((rgba & 0xffu) << 16);
  if (a == 0) return 0;
  const uint32_t rb = MulLanes(rgba & 0x00ff00ffu, a);  // B in lane 2, R in lane 0
  const uint32_t g = MulLanes((rgba >> 8) & 0xffu, a);
  return (a << 24) | ((rb & 0xffu) << 16) | (g << 8) | (rb >> 16);
}

inline uint32_t LoadTexel(const uint8_t* rgba, int width, int x, int y) {
  uint32_t p;
  std::memcpy(&p, rgba + (static_cast<size_t>(y) * width + x) * 4, 4);
  return PremultipliedArgb(p);
}

// (a * (256 - w) + b * w) / 256 on all four 8-bit channels, w in [0, 256].
inline uint32_t LerpArgb(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0x00ff00ffu) * iw + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
  const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * iw + ((b >> 8) & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
  return rb | (ag << 8);
}

// Premultiplied source over an opaque destination.
inline uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t a = src >> 24;
  if (a == 255) return src | 0xff000000u;
  const uint32_t inv = 255 - a;
  const uint32_t rb = MulLanes(dst & 0x00ff00ffu, inv);
  const uint32_t g = MulLanes((dst >> 8) & 0xffu, inv);
  return 0xff000000u | ((src & 0x00ffffffu) + (rb | (g << 8)));
}

// A premultiplied colour modulated by a premultiplied vertex colour (each channel times
// the vertex's channel / 255).
inline uint32_t Modulate(uint32_t p, uint32_t kr, uint32_t kg, uint32_t kb, uint32_t ka) {
  return (Mul255(p >> 24, ka) << 24) | (Mul255((p >> 16) & 0xffu, kr) << 16) | (Mul255((p >> 8) & 0xffu, kg) << 8) |
         Mul255(p & 0xffu, kb);
}

// A linear function of the pixel position: f(x, y) = f0 + (x - x0) dx + (y - y0) dy.
struct Plane {
  double f0 = 0, dx = 0, dy = 0;
  double At(double x, double y, double x0, double y0) const { return f0 + (x - x0) * dx + (y - y0) * dy; }
};

Plane MakePlane(double f0, double f1, double f2, double ex1, double ey1, double ex2, double ey2, double invArea) {
  Plane p;
  p.f0 = f0;
  p.dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) * invArea;
  p.dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) * invArea;
  return p;
}

// The edge from a to b as a*x + b*y + c; computed from the two ends the same way in every
// triangle, so the neighbour's edge (b to a) is its exact negation.
struct Edge {
  double a, b, c;
};
Edge MakeEdge(double xa, double ya, double xb, double yb) { return {ya - yb, xb - xa, xa * yb - xb * ya}; }

inline int CeilHalf(double x) {
  // ceil(x - 0.5) without overflow for edges that meet the row far away.
  return static_cast<int>(std::ceil(std::clamp(x, -1e9, 1e9) - 0.5));
}

struct Span {
  int texWidth = 0, texHeight = 0;
  const uint8_t* rgba = nullptr;
  int32_t u = 0, v = 0, du = 0, dv = 0;  // texel units, 16.16
  double r = 0, g = 0, b = 0, a = 0;     // vertex colour when it varies, premultiplied
  double dr = 0, dg = 0, db = 0, da = 0;
  uint32_t kr = 255, kg = 255, kb = 255, ka = 255;  // vertex colour when flat, premultiplied
};

// A texture coordinate one pixel on. Coordinates far outside the texture (a uv rect that
// repeats it many times) may wrap; they are clamped to the edge texel either way.
inline void Advance(int32_t& coordinate, int32_t step) {
  coordinate = static_cast<int32_t>(static_cast<uint32_t>(coordinate) + static_cast<uint32_t>(step));
}

// Bilinear weights are taken from texel centres, half a texel before the coordinate.
inline int32_t HalfTexelBack(int32_t coordinate) {
  return static_cast<int32_t>(static_cast<uint32_t>(coordinate) - 0x8000u);
}

inline uint32_t SampleNearest(const Span& s) {
  const int x = std::clamp(s.u >> 16, 0, s.texWidth - 1);
  const int y = std::clamp(s.v >> 16, 0, s.texHeight - 1);
  return LoadTexel(s.rgba, s.texWidth, x, y);
}

inline uint32_t SampleBilinear(const Span& s) {
  const int32_t fu = HalfTexelBack(s.u), fv = HalfTexelBack(s.v);  // texel centres sit at half-texels
  const int ix = fu >> 16, iy = fv >> 16;
  const uint32_t wx = (static_cast<uint32_t>(fu) >> 8) & 0xffu, wy = (static_cast<uint32_t>(fv) >> 8) & 0xffu;
  const int x0 = std::clamp(ix, 0, s.texWidth - 1), x1 = std::clamp(ix + 1, 0, s.texWidth - 1);
  const int y0 = std::clamp(iy, 0, s.texHeight - 1), y1 = std::clamp(iy + 1, 0, s.texHeight - 1);
  const uint32_t top = LerpArgb(LoadTexel(s.rgba, s.texWidth, x0, y0), LoadTexel(s.rgba, s.texWidth, x1, y0), wx);
  const uint32_t bottom = LerpArgb(LoadTexel(s.rgba, s.texWidth, x0, y1), LoadTexel(s.rgba, s.texWidth, x1, y1), wx);
  return LerpArgb(top, bottom, wy);
}

enum class Colour { White, Flat, Varying };

template <bool Textured, bool Bilinear, Colour C>
void DrawSpan(uint32_t* row, int x0, int x1, Span s) {
  for (int x = x0; x < x1; ++x) {
    uint32_t p;
    if constexpr (Textured) {
      p = Bilinear ? SampleBilinear(s) : SampleNearest(s);
      Advance(s.u, s.du);
      Advance(s.v, s.dv);
    } else {
      p = 0xffffffffu;
    }
    if constexpr (C == Colour::Flat) {
      p = Modulate(p, s.kr, s.kg, s.kb, s.ka);
    } else if constexpr (C == Colour::Varying) {
      auto k = [](double c) { return static_cast<uint32_t>(std::clamp(c, 0.0, 255.0) + 0.5); };
      p = Modulate(p, k(s.r), k(s.g), k(s.b), k(s.a));
      s.r += s.dr, s.g += s.dg, s.b += s.db, s.a += s.da;
    }
    if ((p >> 24) != 0) row[x] = Over(p, row[x]);
  }
}

#if defined(__SSE2__)
// The same spans four channels at a time in 16-bit lanes (x86-64 always has SSE2). Results
// match the scalar code above to within one step per channel.
inline __m128i Mul255x8(__m128i x, __m128i k) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two RGBA texels as eight 16-bit lanes, each premultiplied by its alpha (lanes 3 and 7).
inline __m128i LoadPremultiplied2(const uint8_t* a, const uint8_t* b) {
  uint32_t pa, pb;
  std::memcpy(&pa, a, 4);
  std::memcpy(&pb, b, 4);
  const __m128i px = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pa)),
                                                          _mm_cvtsi32_si128(static_cast<int>(pb))),
                                       _mm_setzero_si128());
  if ((pa & pb) >> 24 == 255) return px;  // both opaque: premultiplied already
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  // Colour lanes times alpha, alpha lanes times 255 (unchanged).
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colourLanes), _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  return Mul255x8(px, factor);
}

// a * (256 - w) + b * w, over 256, lane by lane (w broadcast).
inline __m128i Lerp8(__m128i a, __m128i b, __m128i w) {
  const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, iw), _mm_mullo_epi16(b, w)), 8);
}

// Premultiplied RGBA (lanes 0..3) modulated by `k` and laid over the ARGB pixel `dst`.
template <bool White>
inline uint32_t OverSse(__m128i rgba, __m128i k, uint32_t dst) {
  __m128i src = White ? rgba : Mul255x8(rgba, k);
  src = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 0, 1, 2));  // R G B A -> B G R A, as ARGB words lie
  if (_mm_extract_epi16(src, 3) == 255)  // opaque: nothing of the frame shows through
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src, src))) | 0xff000000u;
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)));
  const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), _mm_setzero_si128());
  const __m128i out = _mm_add_epi16(src, Mul255x8(d, inv));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))) | 0xff000000u;
}

// A bilinear span whose v does not change along the row (any quad that is not rotated):
// both texture rows and the vertical weight hold for the whole span, and a column of two
// texels, blended vertically once, serves every pixel until u moves past it.
template <bool White>
void DrawRowSpanSse(uint32_t* row, int x0, int x1, const Span& s, __m128i k) {
  const int w = s.texWidth, h = s.texHeight;
  const int32_t fv = HalfTexelBack(s.v);
  const int iy = fv >> 16;
  const uint8_t* rowA = s.rgba + static_cast<size_t>(std::clamp(iy, 0, h - 1)) * w * 4;
  const uint8_t* rowB = s.rgba + static_cast<size_t>(std::clamp(iy + 1, 0, h - 1)) * w * 4;
  const __m128i wy = _mm_set1_epi16(static_cast<short>((fv >> 8) & 0xff));
  auto column = [&](int ix) {
    const int cx = std::clamp(ix, 0, w - 1) * 4;
    const __m128i pair = LoadPremultiplied2(rowA + cx, rowB + cx);
    return Lerp8(pair, _mm_unpackhi_epi64(pair, pair), wy);
  };
  int32_t u = HalfTexelBack(s.u);
  int cached = (u >> 16) - 2;
  __m128i left = _mm_setzero_si128(), right = _mm_setzero_si128();
  for (int x = x0; x < x1; ++x, Advance(u, s.du)) {
    const int ix = u >> 16;
    if (ix != cached) {
      if (ix == cached + 1) {
        left = right;
      } else {
        left = column(ix);
      }
      right = column(ix + 1);
      cached = ix;
    }
    const __m128i texel = Lerp8(left, right, _mm_set1_epi16(static_cast<short>((u >> 8) & 0xff)));
    if (_mm_extract_epi16(texel, 3) == 0) continue;
    row[x] = OverSse<White>(texel, k, row[x]);
  }
}

template <bool Bilinear, bool White>
void DrawSpanSse(uint32_t* row, int x0, int x1, Span s) {
  const __m128i k = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(s.ka), static_cast<short>(s.kb),
                                  static_cast<short>(s.kg), static_cast<short>(s.kr));
  if (Bilinear && s.dv == 0) {
    DrawRowSpanSse<White>(row, x0, x1, s, k);
    return;
  }
  const int w = s.texWidth, h = s.texHeight;
  const uint8_t* rgba = s.rgba;
  int32_t u = s.u, v = s.v;
  for (int x = x0; x < x1; ++x, Advance(u, s.du), Advance(v, s.dv)) {
    __m128i texel;
    if constexpr (Bilinear) {
      const int32_t fu = HalfTexelBack(u), fv = HalfTexelBack(v);
      const int ix = fu >> 16, iy = fv >> 16;
      const int xa = std::clamp(ix, 0, w - 1), xb = std::clamp(ix + 1, 0, w - 1);
      const int ya = std::clamp(iy, 0, h - 1), yb = std::clamp(iy + 1, 0, h - 1);
      const uint8_t* rowA = rgba + static_cast<size_t>(ya) * w * 4;
      const uint8_t* rowB = rgba + static_cast<size_t>(yb) * w * 4;
      // Left texels of both rows, right texels of both rows, then across, then down.
      const __m128i left = LoadPremultiplied2(rowA + xa * 4, rowB + xa * 4);
      const __m128i right = LoadPremultiplied2(rowA + xb * 4, rowB + xb * 4);
      const __m128i across = Lerp8(left, right, _mm_set1_epi16(static_cast<short>((fu >> 8) & 0xff)));
      texel = Lerp8(across, _mm_unpackhi_epi64(across, across), _mm_set1_epi16(static_cast<short>((fv >> 8) & 0xff)));
    } else {
      const int tx = std::clamp(u >> 16, 0, w - 1), ty = std::clamp(v >> 16, 0, h - 1);
      const uint8_t* p = rgba + (static_cast<size_t>(ty) * w + tx) * 4;
      if (p[3] == 0) continue;
      texel = LoadPremultiplied2(p, p);
    }
    if (_mm_extract_epi16(texel, 3) == 0) continue;
    row[x] = OverSse<White>(texel, k, row[x]);
  }
}
#endif

using SpanFn = void (*)(uint32_t*, int, int, Span);

template <bool Textured, bool Bilinear>
SpanFn PickColour(Colour c) {
#if defined(__SSE2__)
  if (Textured && c == Colour::White) return &DrawSpanSse<Bilinear, true>;
  if (Textured && c == Colour::Flat) return &DrawSpanSse<Bilinear, false>;
#endif
  switch (c) {
    case Colour::White: return &DrawSpan<Textured, Bilinear, Colour::White>;
    case Colour::Flat: return &DrawSpan<Textured, Bilinear, Colour::Flat>;
    case Colour::Varying: break;
  }
  return &DrawSpan<Textured, Bilinear, Colour::Varying>;
}

// Whether every texel the triangle's u, v can reach (with the bilinear footprint) holds the
// same value, looked at only when that region is small next to the pixels it would cover.
bool UniformTexels(const Source& source, const UIVertex& p0, const UIVertex& p1, const UIVertex& p2,
                   double pixels, uint32_t& texel) {
  const double w = source.width, h = source.height;
  const double u0 = std::min({p0.u, p1.u, p2.u}) * w, u1 = std::max({p0.u, p1.u, p2.u}) * w;
  const double v0 = std::min({p0.v, p1.v, p2.v}) * h, v1 = std::max({p0.v, p1.v, p2.v}) * h;
  if (!std::isfinite(u0 + u1 + v0 + v1)) return false;
  const int x0 = std::clamp(static_cast<int>(std::floor(u0 - 0.5)), 0, source.width - 1);
  const int x1 = std::clamp(static_cast<int>(std::ceil(u1 + 0.5)), 0, source.width - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(v0 - 0.5)), 0, source.height - 1);
  const int y1 = std::clamp(static_cast<int>(std::ceil(v1 + 0.5)), 0, source.height - 1);
  const double texels = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
  if (texels * 4 > pixels) return false;  // checking would cost about as much as sampling
  const auto* rows = reinterpret_cast<const uint8_t*>(source.rgba);
  std::memcpy(&texel, rows + (static_cast<size_t>(y0) * source.width + x0) * 4, 4);
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(y) * source.width * 4;
    for (int x = x0; x <= x1; ++x) {
      uint32_t p;
      std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      if (p != texel) return false;
    }
  }
  return true;
}

void DrawTriangle(const Target& target, const PixelRect& clip, const Source* source, const UIVertex& p0,
                  const UIVertex& p1, const UIVertex& p2) {
  const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  if (!std::isfinite(x0 + y0 + x1 + y1 + x2 + y2)) return;
  const double ex1 = x1 - x0, ey1 = y1 - y0, ex2 = x2 - x0, ey2 = y2 - y0;
  const double area = ex1 * ey2 - ex2 * ey1;
  if (area == 0) return;
  Edge edges[3] = {MakeEdge(x0, y0, x1, y1), MakeEdge(x1, y1, x2, y2), MakeEdge(x2, y2, x0, y0)};
  if (area < 0)
    for (Edge& e : edges) e = {-e.a, -e.b, -e.c};  // inside is where every edge is positive

  const double top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
  const int rowBegin = std::max(clip.y, CeilHalf(top));
  const int rowEnd = std::min(clip.y + clip.height, static_cast<int>(std::floor(std::clamp(bottom, -1e9, 1e9) - 0.5)) + 1);
  if (rowBegin >= rowEnd) return;
  const double left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
  const int colMin = std::max(clip.x, CeilHalf(left));
  const int colMax = std::min(clip.x + clip.width, static_cast<int>(std::floor(std::clamp(right, -1e9, 1e9) - 0.5)) + 1);
  if (colMin >= colMax) return;

  const double invArea = 1.0 / area;
  Span span;
  Plane pu, pv;
  bool textured = source && source->rgba && source->width > 0 && source->height > 0;
  const bool flatColour = p0.color == p1.color && p1.color == p2.color;
  uint32_t uniformTexel = 0;
  if (textured && flatColour &&
      UniformTexels(*source, p0, p1, p2, static_cast<double>(colMax - colMin) * (rowEnd - rowBegin), uniformTexel)) {
    // Every texel the triangle can sample is the same colour (the stretched middle of a
    // nine-slice, a flat panel): draw that colour without sampling.
    textured = false;
  }
  if (textured) {
    span.rgba = source->rgba;
    span.texWidth = source->width;
    span.texHeight = source->height;
    const double w = source->width, h = source->height;
    pu = MakePlane(p0.u * w, p1.u * w, p2.u * w, ex1, ey1, ex2, ey2, invArea);
    pv = MakePlane(p0.v * h, p1.v * h, p2.v * h, ex1, ey1, ex2, ey2, invArea);
    span.du = static_cast<int32_t>(std::lround(std::clamp(pu.dx, -3e4, 3e4) * 65536.0));
    span.dv = static_cast<int32_t>(std::lround(std::clamp(pv.dx, -3e4, 3e4) * 65536.0));
  }
  // Premultiplied vertex colours.
  auto pm = [](const Color32& c, int channel) {
    const uint8_t v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
    return static_cast<double>(Mul255(v, c.a));
  };
  Colour colour = Colour::Varying;
  Plane pr, pg, pb, pa;
  if (flatColour) {
    const Color32 c = p0.color;
    if (c.a == 0) return;
    colour = (c == Color32{255, 255, 255, 255}) ? Colour::White : Colour::Flat;
    span.kr = Mul255(c.r, c.a), span.kg = Mul255(c.g, c.a), span.kb = Mul255(c.b, c.a), span.ka = c.a;
    if (source && !textured) {
      // The uniform texel times the vertex colour, premultiplied: a flat colour.
      const uint32_t t = Modulate(PremultipliedArgb(uniformTexel), span.kr, span.kg, span.kb, span.ka);
      span.ka = t >> 24, span.kr = (t >> 16) & 0xffu, span.kg = (t >> 8) & 0xffu, span.kb = t & 0xffu;
      if (span.ka == 0) return;
      colour = Colour::Flat;
    }
  } else {
    pr = MakePlane(pm(p0.color, 0), pm(p1.color, 0), pm(p2.color, 0), ex1, ey1, ex2, ey2, invArea);
    pg = MakePlane(pm(p0.color, 1), pm(p1.color, 1), pm(p2.color, 1), ex1, ey1, ex2, ey2, invArea);
    pb = MakePlane(pm(p0.color, 2), pm(p1.color, 2), pm(p2.color, 2), ex1, ey1, ex2, ey2, invArea);
    pa = MakePlane(p0.color.a, p1.color.a, p2.color.a, ex1, ey1, ex2, ey2, invArea);
    span.dr = pr.dx, span.dg = pg.dx, span.db = pb.dx, span.da = pa.dx;
  }
  SpanFn draw = nullptr;
  if (!textured) {
    draw = PickColour<false, false>(colour);
  } else if (source->bilinear) {
    draw = PickColour<true, true>(colour);
  } else {
    draw = PickColour<true, false>(colour);
  }
  // Flat colour with nothing to blend is a plain fill.
  const bool solid = !textured && colour != Colour::Varying && span.ka == 255;
  const uint32_t solidPixel = 0xff000000u | (span.kr << 16) | (span.kg << 8) | span.kb;

  for (int row = rowBegin; row < rowEnd; ++row) {
    const double yc = row + 0.5;
    int from = colMin, to = colMax;
    bool empty = false;
    for (const Edge& e : edges) {
      const double rest = e.b * yc + e.c;
      if (e.a > 0) {
        from = std::max(from, CeilHalf(-rest / e.a));  // a centre on the edge is inside
      } else if (e.a < 0) {
        to = std::min(to, CeilHalf(-rest / e.a));  // ... and outside of the neighbour's edge
      } else if (rest < 0 || (rest == 0 && e.b <= 0)) {
        empty = true;
      }
    }
    if (empty || from >= to) continue;
    uint32_t* pixels = target.pixels + static_cast<size_t>(row) * target.pitch;
    if (solid) {
      std::fill(pixels + from, pixels + to, solidPixel);
      continue;
    }
    const double xc = from + 0.5;
    Span s = span;
    if (textured) {
      s.u = static_cast<int32_t>(std::lround(std::clamp(pu.At(xc, yc, x0, y0), -3e4, 3e4) * 65536.0));
      s.v = static_cast<int32_t>(std::lround(std::clamp(pv.At(xc, yc, x0, y0), -3e4, 3e4) * 65536.0));
    }
    if (colour == Colour::Varying) {
      s.r = pr.At(xc, yc, x0, y0), s.g = pg.At(xc, yc, x0, y0), s.b = pb.At(xc, yc, x0, y0);
      s.a = pa.At(xc, yc, x0, y0);
    }
    draw(pixels, from, to, s);
  }
}

}  // namespace

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Fill(const Target& target, const PixelRect& area, Color32 c) {
  const PixelRect r = Intersect(area, {0, 0, target.width, target.height});
  const uint32_t p = Pack(c);
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
    std::fill(row + r.x, row + r.x + r.width, p);
  }
}

void DrawTriangles(const Target& target, const PixelRect& clip, const Source* source,
                   std::span<const UIVertex> vertices, std::span<const int> indices) {
  const PixelRect area = Intersect(clip, {0, 0, target.width, target.height});
  if (area.width <= 0 || area.height <= 0 || !target.pixels) return;
  const int n = static_cast<int>(vertices.size());
  if (indices.empty()) {
    for (int i = 0; i + 2 < n; i += 3) DrawTriangle(target, area, source, vertices[i], vertices[i + 1], vertices[i + 2]);
    return;
  }
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    DrawTriangle(target, area, source, vertices[a], vertices[b], vertices[c]);
  }
}

}  // namespace engine::raster
