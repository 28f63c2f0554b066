/*
 * Ties the UI to the engine's frame: it dispatches input, applies layouts, builds a draw list,
 * compares it with the list last shown and submits it. Drawing and hit testing share one tree walk
 * that yields graphics in drawing order with their placement, clip and group alpha, so a hit lands
 * on the topmost target. m_frame is the list being built and m_shown the one last drawn by
 * DrawFrame, which swaps them. Layouts are applied before rects are read, because handlers and
 * other systems may have moved things in between.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DisplayFrontEnd.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

namespace {
UiSystem* s_current = nullptr;

// A canvas beneath another is not walked on its own; its graphics are reached through the outer
// canvas's tree.
bool IsRootCanvas(Canvas* c) {
  Transform* p = c->transform()->parent();
  return !(p && Canvas::Of(p->gameObject()));
}

// No clip means unlimited, which is not the same as an empty rect, where nothing shows.
std::optional<Rect> Intersect(std::optional<Rect> a, const Rect& b) {
  if (!a) return b;
  return a->Intersection(b);
}

bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}
}  // namespace

UiSystem::UiSystem(Engine& engine)
    : m_engine(engine), m_events([this](Vec2 p) { return Raycast(p); }), m_previous(s_current) {
  s_current = this;
  m_systemIds.push_back(engine.AddSystem(FramePhase::Input, [this] { DispatchInput(); }));
  m_systemIds.push_back(engine.AddSystem(FramePhase::PreRender, [] { RectLayout::ApplyAll(); }));
  // Last of the pre-render systems, so the list sees whatever they changed.
  m_systemIds.push_back(engine.AddSystem(FramePhase::PreRender, [this] { PrepareFrame(); }, kPrepareFrameOrder));
  m_systemIds.push_back(engine.AddSystem(FramePhase::Render, [this] { DrawFrame(); }));
}

void UiSystem::PrepareFrame() {
  // Cleared first, so that after any early return below DrawFrame knows it has to build the list
  // itself.
  m_frameBuilt = false;
  auto* display = dynamic_cast<DisplayFrontEnd*>(&m_engine.frontEnd());
  if (!display || !display->RedrawsOnChange() || !display->renderer()) return;
  BuildDrawList(m_frame);
  m_frameBuilt = true;
  // Without a kept frame any difference means drawing everything again, so the cheaper yes-or-no
  // comparison is enough and no area is worked out.
  if (!display->renderer()->KeepsFrame()) {
    if (!m_frame.SamePicture(m_shown)) display->InvalidateFrame();
    return;
  }
  // The renderer keeps the last frame: only what changed is drawn again.
  if (std::optional<PixelRect> changed = m_frame.ChangedArea(m_shown)) display->InvalidateArea(*changed);
}

void UiSystem::DrawFrame() {
  auto* display = dynamic_cast<DisplayFrontEnd*>(&m_engine.frontEnd());
  // Leaving here skips the swap below, so m_shown goes on describing what is actually on screen.
  if (!display || !display->WantsFrame()) return;
  Renderer* r = display->renderer();
  if (!r) return;
  if (!m_frameBuilt) BuildDrawList(m_frame);
  m_frameBuilt = false;
  m_frame.Submit(*r);
  // The list just submitted becomes the reference for the next comparison, and the old one's
  // storage is reused for the next build.
  std::swap(m_frame, m_shown);
}

UiSystem::~UiSystem() {
  // Only addresses are compared, so the engine itself is not touched unless it is still the
  // current one.
  if (Engine::Current() == &m_engine)
    for (int id : m_systemIds) m_engine.RemoveSystem(id);
  if (s_current == this) s_current = m_previous;
}

std::shared_ptr<UiSystem> UiSystem::Install(Engine& engine) { return std::make_shared<UiSystem>(engine); }

UiSystem* UiSystem::current() { return s_current; }

Letterbox UiSystem::letterbox() const {
  FrontEnd::Size size = m_engine.frontEnd().WindowSize();
  if (size.width <= 0 || size.height <= 0) size = {1080, 1920};
  return Letterbox(size.width, size.height);
}

Vec2 UiSystem::ScreenToCanvas(Vec2 screen) const {
  Vec2 c;
  letterbox().ScreenToCanvas(screen.x, screen.y, c.x, c.y);
  return c;
}

Vec2 UiSystem::CanvasToScreen(Vec2 canvas) const {
  Vec2 s;
  letterbox().CanvasToScreen(canvas.x, canvas.y, s.x, s.y);
  return s;
}

Vec2 UiSystem::WorldToScreen(Vec3 world, const Canvas& canvas) const {
  // A canvas's local space is in canvas units, so undoing its world placement gives a point the
  // letterbox can map.
  return CanvasToScreen(canvas.transform()->InverseTransformPoint(world).xy());
}

Vec2 UiSystem::ScreenPointOf(const GameObject& go) const {
  RectLayout::ApplyAll();
  Canvas* canvas = Canvas::Of(&go);
  Transform* t = go.transform();
  Rect r = RectLayout::GetRect(t);
  Vec3 world = t->TransformPoint({r.center().x, r.center().y, 0});
  // Without a canvas there is no placement to undo, and world coordinates are taken as canvas
  // units.
  if (!canvas) return CanvasToScreen(world.xy());
  return WorldToScreen(world, *canvas);
}

void UiSystem::DispatchInput() {
  RectLayout::ApplyAll();
  std::vector<InputEvent> events;
  // Scripted events are appended after the display's own and are handled even when the front end
  // has no display.
  if (auto* display = dynamic_cast<DisplayFrontEnd*>(&m_engine.frontEnd())) events = display->input().Take();
  for (auto& e : m_scripted.Take()) events.push_back(std::move(e));
  for (const auto& e : events) {
    m_events.Process(e);
    // Handlers may have moved things; the next event must see them where they are now.
    RectLayout::ApplyAll();
  }
}

std::vector<Canvas*> UiSystem::SortedCanvases() {
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::InLoadedScenes())
    if (c->isActiveAndEnabled() && IsRootCanvas(c)) canvases.push_back(c);
  // A stable sort keeps canvases of equal sortingOrder in the order they were found, so drawing
  // and the reversed pass in Raycast agree on which is in front.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

namespace {
// One pass over an object's components, sorting out what the UI walk needs.
struct NodeParts {
  std::vector<Graphic*> graphics;
  std::vector<CanvasGroup*> groups;
  RectMask2D* mask = nullptr;
};
// The lists are emptied first, so one NodeParts can serve several objects. Components awaiting
// destruction are left out, and of several masks the first one counts.
void Collect(GameObject* go, NodeParts& parts) {
  parts.graphics.clear();
  parts.groups.clear();
  parts.mask = nullptr;
  for (size_t i = 1; i < go->componentCount(); ++i) {  // [0] is the transform
    Component* c = go->GetComponentAt(i);
    if (c->IsPendingDestroy()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c)) parts.graphics.push_back(g);
    else if (auto* group = dynamic_cast<CanvasGroup*>(c)) parts.groups.push_back(group);
    else if (auto* mask = dynamic_cast<RectMask2D*>(c); mask && !parts.mask) parts.mask = mask;
  }
}
}  // namespace

void UiSystem::Walk(Canvas& canvas, const std::function<void(const Visit&)>& visit) {
  Transform* root = canvas.transform();
  if (!root->gameObject()->activeSelf()) return;
  // The canvas's own placement is its world plane; inside, everything is in canvas units.
  Affine identity;
  NodeParts parts;
  Collect(root->gameObject(), parts);
  float alpha = 1.0f;
  bool raycastable = true;
  // Groups multiply: two at 0.5 leave 0.25. One group that does not block raycasts is enough to
  // make everything below it untouchable, unless a descendant ignores its parent groups.
  for (CanvasGroup* g : parts.groups)
    if (g->enabled()) alpha *= g->alpha, raycastable = raycastable && g->blocksRaycasts;
  const Rect rect = RectLayout::GetRect(root);
  for (Graphic* g : parts.graphics)
    if (g->isActiveAndEnabled()) visit(Visit{g, rect, {0, 0}, {1, 0}, {0, 1}, std::nullopt, alpha, raycastable});
  for (int i = 0; i < root->childCount(); ++i)
    WalkNode(root->GetChild(i), identity, rect, std::nullopt, alpha, raycastable, visit);
}

// Clip, alpha and raycastable are passed by value, so what a node changes reaches its descendants
// but not its siblings. A node's own graphics are visited before its children, which is why
// children draw over their parent and win a raycast.
void UiSystem::WalkNode(Transform* t, const Affine& parent, const Rect& parentRect, std::optional<Rect> clip,
                        float alpha, bool raycastable, const std::function<void(const Visit&)>& visit) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  // This node's placement: parent ∘ translate(local position) ∘ rotate ∘ scale.
  Affine a;
  const Vec3 lp = t->localPosition(), ls = t->localScale();
  const Quaternion q = t->localRotation();
  // Scale is applied before rotation. The z axis is carried along although the output is flat,
  // because a child of a tilted node needs its parent's full orientation.
  const Vec3 basis[3] = {q * Vec3{ls.x, 0, 0}, q * Vec3{0, ls.y, 0}, q * Vec3{0, 0, ls.z}};
  auto apply = [&parent](Vec3 v) {
    return parent.col[0] * v.x + parent.col[1] * v.y + parent.col[2] * v.z;
  };
  a.origin = parent.origin + apply(lp);
  for (int i = 0; i < 3; ++i) a.col[i] = apply(basis[i]);
  // Dropping z flattens the node onto the canvas without perspective: turned 60 degrees about the
  // vertical axis, it appears half as wide.
  const Vec2 origin = a.origin.xy(), ax = a.col[0].xy(), ay = a.col[1].xy();
  const Rect rect = RectLayout::GetRectInParent(t, parentRect);

  NodeParts parts;
  Collect(go, parts);
  for (CanvasGroup* g : parts.groups) {
    if (!g->enabled()) continue;
    // Starting again at 1 also discards groups handled earlier on this object. Under a parent at
    // 0.5, a group at 0.8 then gives 0.8 instead of 0.4.
    if (g->ignoreParentGroups) alpha = 1.0f, raycastable = true;
    alpha *= g->alpha;
    raycastable = raycastable && g->blocksRaycasts;
  }
  // The clip is an upright rectangle around the mask's four corners: a 100 by 100 mask turned by
  // 45 degrees clips to about 141 by 141. It is set before the visits below, so it also cuts this
  // node's own graphics.
  if (parts.mask && parts.mask->enabled()) {
    const Rect& r = rect;
    Vec2 corners[4] = {origin + ax * r.xMin() + ay * r.yMin(), origin + ax * r.xMax() + ay * r.yMin(),
                       origin + ax * r.xMax() + ay * r.yMax(), origin + ax * r.xMin() + ay * r.yMax()};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) lo = Vec2::Min(lo, c), hi = Vec2::Max(hi, c);
    clip = Intersect(clip, Rect::MinMax(lo.x, lo.y, hi.x, hi.y));
  }
  for (Graphic* g : parts.graphics)
    if (g->isActiveAndEnabled()) visit(Visit{g, rect, origin, ax, ay, clip, alpha, raycastable});
  for (int i = 0; i < t->childCount(); ++i) WalkNode(t->GetChild(i), a, rect, clip, alpha, raycastable, visit);
}

RaycastResult UiSystem::Raycast(Vec2 screen) {
  RectLayout::ApplyAll();
  RaycastResult best;
  Vec2 c = ScreenToCanvas(screen);
  auto canvases = SortedCanvases();
  // Canvases are tried from front to back, stopping at the first with a hit. Within a canvas the
  // walk runs back to front, so each later hit overwrites the earlier one and the topmost remains.
  for (auto it = canvases.rbegin(); it != canvases.rend() && !best.isValid(); ++it) {
    Canvas& canvas = **it;
    int depth = 0;
    Walk(canvas, [&](const Visit& v) {
      ++depth;
      if (!v.graphic->raycastTarget || !v.raycastable) return;
      if (v.clip && !v.clip->Contains(c)) return;
      // Back from canvas to the graphic's local space.
      float det = v.axisX.x * v.axisY.y - v.axisX.y * v.axisY.x;
      // A graphic scaled to nothing or seen edge-on has no area to hit, and its determinant would
      // be a division by zero.
      if (std::fabs(det) < 1e-12f) return;
      Vec2 d = c - v.origin;
      // Solves d = axisX * local.x + axisY * local.y. At scale 2 with d = (10, 6) the determinant
      // is 4, giving (20 / 4, 12 / 4) = (5, 3).
      Vec2 local{(d.x * v.axisY.y - d.y * v.axisY.x) / det, (v.axisX.x * d.y - v.axisX.y * d.x) / det};
      const Rect& r = v.rect;
      if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) return;
      best.gameObject = Ref<GameObject>(v.graphic->gameObject());
      best.canvas = &canvas;
      best.depth = depth;
      best.sortingOrder = canvas.sortingOrder;
    });
    if (best.isValid()) best.worldPosition = canvas.transform()->TransformPoint({c.x, c.y, 0});
  }
  best.canvasPosition = c;
  best.screenPosition = screen;
  if (!best.isValid()) {
    // Nothing under the pointer: report the point on the plane of the canvas being worked
    // with (the dragged or pressed object's), so a drag over a gap does not jump to the origin.
    const PointerEventData& p = m_events.pointer();
    GameObject* active = p.pointerDrag ? p.pointerDrag.get() : p.pointerPress.get();
    Canvas* canvas = active ? Canvas::Of(active) : (canvases.empty() ? nullptr : canvases.front());
    best.worldPosition = canvas ? canvas->transform()->TransformPoint({c.x, c.y, 0}) : Vec3{c.x, c.y, 0};
  }
  return best;
}

void UiSystem::FlushBatch(UiDrawList& out) {
  if (m_batchIndices.empty()) return;
  UiDrawList::Batch b;
  b.texture = m_batchTexture;
  if (m_batchTexture) b.textureId = m_batchTexture->id(), b.textureVersion = m_batchTexture->version(),
                        b.textureDrawnVersion = m_batchTexture->drawnVersion();
  if (m_batchClip) {
    Letterbox fit = letterbox();
    float x0, y0, x1, y1;
    // Canvas y points up and pixel y down, so yMax gives the top edge.
    fit.CanvasToPixel(m_batchClip->xMin(), m_batchClip->yMax(), x0, y0);
    fit.CanvasToPixel(m_batchClip->xMax(), m_batchClip->yMin(), x1, y1);
    b.clipped = true;
    // Rounded outwards: 10.4 to 20.2 becomes x 10 and width 11, so pixels cut by the clip's edge
    // are kept.
    b.clip = PixelRect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       std::max(0, static_cast<int>(std::ceil(x1) - std::floor(x0))),
                       std::max(0, static_cast<int>(std::ceil(y1) - std::floor(y0)))};
  }
  // The offsets must be read before the vertices and indices are appended. The indices are copied
  // unchanged, since they count from the batch's own first vertex.
  b.firstVertex = static_cast<int>(out.vertices.size());
  b.vertexCount = static_cast<int>(m_batchVertices.size());
  b.firstIndex = static_cast<int>(out.indices.size());
  b.indexCount = static_cast<int>(m_batchIndices.size());
  out.vertices.insert(out.vertices.end(), m_batchVertices.begin(), m_batchVertices.end());
  out.indices.insert(out.indices.end(), m_batchIndices.begin(), m_batchIndices.end());
  out.batches.push_back(b);
  m_batchVertices.clear();
  m_batchIndices.clear();
}

// Draws at once and leaves m_shown alone, so the next PrepareFrame still compares with what
// DrawFrame last submitted.
void UiSystem::Render(Renderer& renderer) {
  BuildDrawList(m_frame);
  m_frame.Submit(renderer);
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  BuildDrawListOnce(out);
  // Texts rasterise new glyphs into their font's atlas while the list is built; a batch
  // listed before that holds the atlas at an older version (and, if the atlas grew,
  // coordinates into its old size). Built again, every text sees the finished atlas.
  for (const UiDrawList::Batch& b : out.batches) {
    // One outdated batch is enough, as the second pass rebuilds the whole list. It is not checked
    // again, which limits the work to two passes.
    if (b.texture && b.texture->version() != b.textureVersion) {
      BuildDrawListOnce(out);
      break;
    }
  }
}

void UiSystem::BuildDrawListOnce(UiDrawList& out) {
  RectLayout::ApplyAll();
  out.Clear();
  Letterbox fit = letterbox();
  m_batchVertices.clear();
  m_batchIndices.clear();
  // The canvas area itself; bars outside it stay the front end's clear colour.
  {
    float x0, y0, x1, y1;
    // The canvas origin is its centre, so the corners lie half the reference size away on each
    // side.
    fit.CanvasToPixel(-fit.referenceWidth() / 2, fit.referenceHeight() / 2, x0, y0);
    fit.CanvasToPixel(fit.referenceWidth() / 2, -fit.referenceHeight() / 2, x1, y1);
    UIVertex q[4] = {{x0, y0, clearColor, 0, 0}, {x1, y0, clearColor, 0, 0}, {x1, y1, clearColor, 0, 0},
                     {x0, y1, clearColor, 0, 0}};
    m_batchVertices.assign(q, q + 4);
    m_batchIndices = {0, 1, 2, 2, 3, 0};
    // This quad stays in the open batch, so untextured, unclipped graphics that come first are
    // added to it. Even a scene without graphics therefore yields one batch.
    m_batchTexture = nullptr;
    m_batchClip.reset();
  }
  for (Canvas* canvas : SortedCanvases()) {
    int depth = 0;
    Walk(*canvas, [&](const Visit& v) {
      Graphic* g = v.graphic;
      g->SetDepth(depth++);
      // The mesh comes before the texture: laying out a text can add glyphs to its font's atlas,
      // and the texture must be the one the new coordinates refer to.
      const VertexHelper& mesh = g->mesh(v.rect);
      if (mesh.currentIndexCount() == 0 || v.alpha <= 0.0f) return;
      const Texture* texture = g->mainTexture();
      // Only neighbours in drawing order share a batch. Joining graphics further apart would
      // change which one covers the other.
      if (texture != m_batchTexture || !SameClip(v.clip, m_batchClip)) {
        FlushBatch(out);
        m_batchTexture = texture;
        m_batchClip = v.clip;
      }
      // Mesh indices start at 0 for each graphic: with 4 vertices already in the batch, index 2
      // becomes 6.
      int base = static_cast<int>(m_batchVertices.size());
      const bool tinted = !(g->tint == Color::White());
      for (const UIVertex& src : mesh.vertices()) {
        UIVertex o = src;
        if (tinted) o.color = (Color::FromColor32(src.color) * g->tint).ToColor32();
        Vec2 c = v.origin + v.axisX * src.x + v.axisY * src.y;
        fit.CanvasToPixel(c.x, c.y, o.x, o.y);
        // Group alpha scales the vertex's own alpha, after the tint: 200 under a group alpha of
        // 0.5 becomes 100.
        if (v.alpha < 1.0f) o.color.a = static_cast<uint8_t>(std::lround(o.color.a * std::clamp(v.alpha, 0.0f, 1.0f)));
        m_batchVertices.push_back(o);
      }
      for (int i : mesh.indices()) m_batchIndices.push_back(base + i);
    });
  }
  // The loop flushes a batch only when the next one begins, so the last is still open here.
  FlushBatch(out);
}

}  // namespace engine
