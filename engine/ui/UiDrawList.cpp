/*
 * Replays a recorded UI frame on a renderer and compares two recorded frames to find the pixels
 * that may differ. ChangedArea sets aside the batches both lists share at the front and at the
 * back, unites the bounds of what is left, and gives an empty area when a shared opaque rectangle
 * drawn later hides it. Batches are matched by content rather than by their offsets into the
 * arrays, so a batch still matches after an earlier one has grown. Neither list is modified by a
 * comparison.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/render/Renderer.h"

namespace engine {

void UiDrawList::Submit(Renderer& renderer) const {
  for (const Batch& b : batches) {
    // The clip is set for each batch, null included, so one batch's clip does not carry over to
    // the next.
    renderer.SetClip(b.clipped ? &b.clip : nullptr);
    renderer.DrawGeometry(b.texture, std::span<const UIVertex>(vertices).subspan(b.firstVertex, b.vertexCount),
                          std::span<const int>(indices).subspan(b.firstIndex, b.indexCount));
  }
  renderer.SetClip(nullptr);
}

namespace {
// Exact comparison: the slightest move counts as a change, and a NaN coordinate does not even
// match itself.
bool SameVertex(const UIVertex& a, const UIVertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a;
}
}  // namespace

namespace {
// firstVertex and firstIndex may differ between equal batches. Indices count from the batch's
// first vertex, so the raw integers can be compared wherever the batch sits in its list.
bool SameBatch(const UiDrawList& x, const UiDrawList::Batch& a, const UiDrawList& y, const UiDrawList::Batch& b) {
  if (a.texture != b.texture || a.textureId != b.textureId || a.textureDrawnVersion != b.textureDrawnVersion ||
      a.clipped != b.clipped || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
    return false;
  if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.width != b.clip.width ||
                    a.clip.height != b.clip.height))
    return false;
  // The count is tested first because an empty batch may start at the very end of the indices,
  // where there is no element to take the address of.
  if (a.indexCount > 0 && std::memcmp(&x.indices[a.firstIndex], &y.indices[b.firstIndex],
                                      static_cast<size_t>(a.indexCount) * sizeof(int)) != 0)
    return false;
  for (int i = 0; i < a.vertexCount; ++i)
    if (!SameVertex(x.vertices[a.firstVertex + i], y.vertices[b.firstVertex + i])) return false;
  return true;
}

// Grows `into` to hold both rects: {10, 10, 5, 5} with {20, 12, 10, 10} gives {10, 10, 20, 12}. An
// empty `into` is replaced, not joined, or an empty starting rect would stretch the result to its
// own corner.
void Unite(std::optional<PixelRect>& into, const PixelRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  if (!into || into->width <= 0 || into->height <= 0) {
    into = r;
    return;
  }
  const int x0 = std::min(into->x, r.x), y0 = std::min(into->y, r.y);
  const int x1 = std::max(into->x + into->width, r.x + r.width), y1 = std::max(into->y + into->height, r.y + r.height);
  into = PixelRect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

namespace {
// The pixels a set of vertices can touch (a pixel is drawn when its centre is inside a
// triangle, so these bounds hold every such pixel), cut to the batch's clip.
template <typename Each>
PixelRect Bounds(const UiDrawList::Batch& b, int count, Each vertex) {
  if (count <= 0) return {};
  float x0 = vertex(0).x, y0 = vertex(0).y, x1 = x0, y1 = y0;
  for (int i = 1; i < count; ++i) {
    const UIVertex& v = vertex(i);
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
  // One infinite or NaN bound makes the sum non-finite, so a single test covers all four;
  // converting such a value to int would be undefined.
  if (!std::isfinite(x0 + y0 + x1 + y1)) return {};
  // The limit keeps the conversion in range and leaves room for the subtraction below: two
  // extremes differ by 2e8, which still fits an int.
  auto at = [](float f) { return static_cast<int>(std::clamp(f, -1e8f, 1e8f)); };
  // Rounded outwards: 1.2 to 3.5 becomes x 1 and width 3, so partly covered pixels count.
  PixelRect r{at(std::floor(x0)), at(std::floor(y0)), 0, 0};
  r.width = at(std::ceil(x1)) - r.x;
  r.height = at(std::ceil(y1)) - r.y;
  if (b.clipped) {
    const int cx0 = std::max(r.x, b.clip.x), cy0 = std::max(r.y, b.clip.y);
    const int cx1 = std::min(r.x + r.width, b.clip.x + b.clip.width);
    const int cy1 = std::min(r.y + r.height, b.clip.y + b.clip.height);
    // A batch wholly outside its clip ends with a zero width or height, which Unite ignores.
    r = {cx0, cy0, std::max(0, cx1 - cx0), std::max(0, cy1 - cy0)};
  }
  return r;
}

// Batches with the same texture, clip and triangles (by index) that differ only in some
// vertices: only those triangles changed. Any other difference changes the whole batch.
void UniteChanges(std::optional<PixelRect>& area, const UiDrawList& x, const UiDrawList::Batch& a,
                  const UiDrawList& y, const UiDrawList::Batch& b) {
  // Equal index lists mean that triangle t joins the same corners in both batches, so the vertices
  // can be compared one triangle at a time. A different texture or clip can alter pixels even
  // where the vertices agree.
  const bool sameShape =
      a.texture == b.texture && a.textureId == b.textureId && a.textureDrawnVersion == b.textureDrawnVersion &&
      a.clipped == b.clipped && a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
      (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                      a.clip.height == b.clip.height)) &&
      (a.indexCount == 0 || std::memcmp(&x.indices[a.firstIndex], &y.indices[b.firstIndex],
                                        static_cast<size_t>(a.indexCount) * sizeof(int)) == 0);
  // Each index is checked against the vertex count before it is used for a lookup; a single one
  // out of range sends the pair to the whole-batch path.
  bool indexed = sameShape && a.indexCount > 0;
  for (int i = 0; indexed && i < a.indexCount; ++i) {
    const int k = x.indices[a.firstIndex + i];
    indexed = k >= 0 && k < a.vertexCount;
  }
  if (!indexed) {
    // Both the new and the old bounds are needed: something that moved must be drawn at its new
    // place and wiped from its old one.
    Unite(area, Bounds(a, a.vertexCount, [&](int i) -> const UIVertex& { return x.vertices[a.firstVertex + i]; }));
    Unite(area, Bounds(b, b.vertexCount, [&](int i) -> const UIVertex& { return y.vertices[b.firstVertex + i]; }));
    return;
  }
  for (int t = 0; t + 2 < a.indexCount; t += 3) {
    const int* k = &x.indices[a.firstIndex + t];
    bool same = true;
    for (int j = 0; j < 3 && same; ++j)
      same = SameVertex(x.vertices[a.firstVertex + k[j]], y.vertices[b.firstVertex + k[j]]);
    if (same) continue;
    Unite(area, Bounds(a, 3, [&](int j) -> const UIVertex& { return x.vertices[a.firstVertex + k[j]]; }));
    Unite(area, Bounds(b, 3, [&](int j) -> const UIVertex& { return y.vertices[b.firstVertex + k[j]]; }));
  }
}
}  // namespace

PixelRect UiDrawList::BatchBounds(size_t index) const {
  const Batch& b = batches[index];
  return Bounds(b, b.vertexCount, [&](int i) -> const UIVertex& { return vertices[b.firstVertex + i]; });
}

namespace {
// Whether `batch` draws, unclipped (or clipped around it), an opaque flat-colour rectangle
// that holds every pixel of `area`: then nothing drawn before it shows there.
bool CoversOpaquely(const UiDrawList& list, const UiDrawList::Batch& batch, const PixelRect& area) {
  // A texture may hold transparent texels, so only untextured batches qualify; six indices make
  // the smallest rectangle.
  if (batch.texture || batch.indexCount < 6) return false;
  if (batch.clipped && (batch.clip.x > area.x || batch.clip.y > area.y ||
                        batch.clip.x + batch.clip.width < area.x + area.width ||
                        batch.clip.y + batch.clip.height < area.y + area.height))
    return false;
  // A few quads are enough: covers are backdrops and panels, drawn first in their batch.
  const int quads = std::min(batch.indexCount / 6, 16);
  for (int q = 0; q < quads; ++q) {
    const int* k = &list.indices[batch.firstIndex + q * 6];
    const UIVertex* v[6];
    bool ok = true;
    for (int j = 0; j < 6 && ok; ++j) {
      ok = k[j] >= 0 && k[j] < batch.vertexCount;
      // All six corners must have alpha 255, since colour is blended between them and one weaker
      // corner would let the picture behind show through.
      if (ok) v[j] = &list.vertices[batch.firstVertex + k[j]], ok = v[j]->color.a == 255;
    }
    if (!ok) continue;
    float x0 = v[0]->x, x1 = x0, y0 = v[0]->y, y1 = y0;
    for (const UIVertex* p : v) x0 = std::min(x0, p->x), x1 = std::max(x1, p->x), y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
    // Two triangles on the rectangle's corners that together fill it.
    bool corners = true;
    for (const UIVertex* p : v) corners = corners && (p->x == x0 || p->x == x1) && (p->y == y0 || p->y == y1);
    auto twice = [](const UIVertex* a, const UIVertex* b, const UIVertex* c) {
      return std::fabs((b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y));
    };
    // twice() gives double a triangle's area, hence the factor 2 in rect: a 10 by 4 rectangle cut
    // along its diagonal gives 40 + 40 = 80. The relative tolerance below absorbs float rounding.
    const float filled = twice(v[0], v[1], v[2]) + twice(v[3], v[4], v[5]);
    const float rect = 2 * (x1 - x0) * (y1 - y0);
    if (!corners || rect <= 0 || std::fabs(filled - rect) > 1e-3f * rect) continue;
    if (x0 <= area.x && y0 <= area.y && x1 >= area.x + area.width && y1 >= area.y + area.height) return true;
  }
  return false;
}
}  // namespace

std::optional<PixelRect> UiDrawList::ChangedArea(const UiDrawList& shown) const {
  const size_t n = batches.size(), m = shown.batches.size();
  size_t front = 0;
  while (front < n && front < m && SameBatch(*this, batches[front], shown, shown.batches[front])) ++front;
  if (front == n && front == m) return std::nullopt;
  // Limited to what the front run left, so no batch is matched twice: with lists A A and A the
  // front takes one and the back none, leaving the extra A as the change. The batches matched here
  // are also the ones searched for a cover at the end.
  size_t back = 0;
  while (back < n - front && back < m - front &&
         SameBatch(*this, batches[n - 1 - back], shown, shown.batches[m - 1 - back]))
    ++back;
  // Starts as an empty rect rather than nullopt, because from here on the lists are known to
  // differ.
  std::optional<PixelRect> area = PixelRect{};
  if (n - back - front == m - back - front) {
    // As many batches in both: compare them pairwise, triangle by triangle where they allow.
    for (size_t i = front; i < n - back; ++i) UniteChanges(area, *this, batches[i], shown, shown.batches[i]);
  } else {
    // With different counts there is no telling which batch replaced which, so the bounds of all
    // unmatched batches on both sides are united.
    for (size_t i = front; i < n - back; ++i) Unite(area, BatchBounds(i));
    for (size_t i = front; i < m - back; ++i) Unite(area, shown.BatchBounds(i));
  }
  // A change under an opaque flat rectangle drawn after it in both lists (a splash or a
  // video's backdrop over an animated loading screen) shows nothing new.
  if (area->width > 0 && area->height > 0)
    for (size_t i = n - back; i < n; ++i)
      if (CoversOpaquely(*this, batches[i], *area)) return PixelRect{};
  return area;
}

// Stricter than SameBatch, as offsets must agree too; that lets the index and vertex arrays be
// compared whole. textureVersion is left out, since only the drawn version affects the picture.
bool UiDrawList::SamePicture(const UiDrawList& other) const {
  if (batches.size() != other.batches.size() || vertices.size() != other.vertices.size() ||
      indices.size() != other.indices.size())
    return false;
  for (size_t i = 0; i < batches.size(); ++i) {
    const Batch& a = batches[i];
    const Batch& b = other.batches[i];
    if (a.texture != b.texture || a.textureId != b.textureId || a.textureDrawnVersion != b.textureDrawnVersion ||
        a.clipped != b.clipped || a.firstVertex != b.firstVertex || a.vertexCount != b.vertexCount ||
        a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
      return false;
    if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.width != b.clip.width ||
                      a.clip.height != b.clip.height))
      return false;
  }
  if (!indices.empty() && std::memcmp(indices.data(), other.indices.data(), indices.size() * sizeof(int)) != 0)
    return false;
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!SameVertex(vertices[i], other.vertices[i])) return false;
  return true;
}

}  // namespace engine
