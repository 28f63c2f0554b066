#include "engine/ui/RectLayout.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

// Bumped by Reset: layout state stored under an older epoch counts as never written.
uint32_t s_epoch = 1;
uint64_t s_appliedVersion = ~uint64_t{0};
int s_appliedFrame = -1;
int s_placed = 0;

std::vector<Behaviour*>& Drivers() {
  static std::vector<Behaviour*> drivers;
  return drivers;
}

bool NearlyEqual(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

Rect OwnRect(Vec2 size, Vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

// A canvas root's rect: its reference resolution, whatever its rect data says.
bool CanvasRect(const Transform* t, Rect& out) {
  const Canvas* canvas = t->gameObject()->GetComponent<Canvas>();
  if (!canvas) return false;
  const Transform* p = t->parent();
  if (p && Canvas::Of(p->gameObject())) return false;  // a nested canvas lays out like any rect
  out = OwnRect(canvas->referenceResolution, {0.5f, 0.5f});
  return true;
}

// Size of `t` given its parent's rect, and its anchor reference point in the parent.
void Place(const Transform* t, const Rect& parentRect, Vec2& size, Vec2& reference) {
  Vec2 amin = parentRect.NormalizedToPoint(t->anchorMin());
  Vec2 amax = parentRect.NormalizedToPoint(t->anchorMax());
  size = (amax - amin) + t->sizeDelta();
  reference = amin + Vec2::Scale(amax - amin, t->pivot());
}

// Places `t` when it is stale (or `force`), then goes down: into every child when its rect
// changed, else only into children with something stale below them.
void LayoutNode(Transform* t, const Rect& parentRect, uint64_t parentId, bool force) {
  Transform::LayoutState& state = t->layoutState();
  const bool known = state.epoch == s_epoch;
  const bool stale = force || state.stale || !known;
  if (!stale && !state.staleBelow) return;
  Rect own = state.rect;
  bool rectChanged = false;
  if (stale) {
    ++s_placed;
    GameObject* go = t->gameObject();
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    bool hasCanvas = false;
    for (size_t i = 1; i < go->componentCount(); ++i) {  // [0] is the transform
      Component* c = go->GetComponentAt(i);
      if (!fitter) fitter = dynamic_cast<ContentSizeFitter*>(c);
      if (!group) group = dynamic_cast<LayoutGroup*>(c);
      hasCanvas = hasCanvas || dynamic_cast<Canvas*>(c);
    }
    if (fitter) fitter->Fit();
    if (hasCanvas && CanvasRect(t, own)) {
    } else if (t->isRect()) {
      Vec2 size, reference;
      Place(t, parentRect, size, reference);
      own = OwnRect(size, t->pivot());
      Vec3 local = t->localPosition();
      Vec2 anchored = t->anchoredPosition();
      Vec2 target = reference + anchored;
      if (known && NearlyEqual(anchored, state.anchoredPosition) &&
          (!NearlyEqual(local.xy(), state.position) || state.parent != parentId)) {
        // Moved by code or given a new parent: the position stands, the anchored one follows.
        target = local.xy();
        anchored = target - reference;
        t->SetAnchoredPosition(anchored);
      }
      if (!NearlyEqual(local.xy(), target)) t->SetLocalPosition({target.x, target.y, local.z});
      state.position = target;
      state.anchoredPosition = anchored;
      state.parent = parentId;
    } else {
      own = Rect{};
    }
    rectChanged = !known || !(own == state.rect);
    state.rect = own;
    state.epoch = s_epoch;
    // What this node just wrote to itself is placed already.
    state.stale = false;
    if (group && group->enabled()) group->Arrange(own);
  }
  state.staleBelow = false;
  const uint64_t id = t->instanceId();
  bool pending = false;
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    LayoutNode(child, own, id, rectChanged);
    pending = pending || child->layoutState().staleBelow;
  }
  // A child changed again after its visit (a fitter resized it): the next pass sees it.
  state.staleBelow = pending || state.stale;
}

// The root canvases of the loaded scenes, inactive ones too.
std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : Canvas::InLoadedScenes(true)) {
    Transform* t = canvas->transform();
    if (t->parent() && Canvas::Of(t->parent()->gameObject())) continue;  // laid out by its root canvas
    roots.push_back(canvas);
  }
  return roots;
}

void LayoutRoots(const std::vector<Canvas*>& roots, bool force) {
  for (Canvas* canvas : roots) {
    Transform* t = canvas->transform();
    Transform* parent = t->parent();
    // The reference resolution is a plain field: a root whose rect moved is placed whole.
    Rect rect;
    const bool resized = CanvasRect(t, rect) && !(rect == t->layoutState().rect);
    LayoutNode(t, RectLayout::GetRect(parent), parent ? parent->instanceId() : 0, force || resized);
  }
}

void MarkDriversStale() {
  for (Behaviour* driver : Drivers())
    if (driver->gameObject()) driver->transform()->MarkLayoutStale();
}

}  // namespace

Rect RectLayout::GetRect(const Transform* t) {
  if (!t) return {};
  return GetRectInParent(t, GetRect(t->parent()));
}

Rect RectLayout::GetRectInParent(const Transform* t, const Rect& parentRect) {
  if (!t) return {};
  Rect canvas;
  if (CanvasRect(t, canvas)) return canvas;
  if (!t->isRect()) return {};
  Vec2 size, reference;
  Place(t, parentRect, size, reference);
  return OwnRect(size, t->pivot());
}

void RectLayout::ApplyTree(Transform* root) {
  if (!root) return;
  Transform* parent = root->parent();
  LayoutNode(root, GetRect(parent), parent ? parent->instanceId() : 0, true);
}

void RectLayout::ApplyAll(bool force) {
  s_placed = 0;
  // Drivers read inputs that are not transform data, so the first call of each frame (and
  // a forced one) places them all; later calls place them again only after a transform
  // changed, as they may depend on it.
  const int frame = Time::frameCount();
  const bool firstOfFrame = frame != s_appliedFrame;
  s_appliedFrame = frame;
  const auto roots = RootCanvases();
  // A pass can change sizes that an earlier node already used (a fitted row inside a
  // fitted list); a few passes settle it.
  bool drivers = force || firstOfFrame || Transform::globalVersion() != s_appliedVersion;
  for (int pass = 0; pass < 3; ++pass) {
    if (drivers) MarkDriversStale();
    const uint64_t before = Transform::globalVersion();
    LayoutRoots(roots, force && pass == 0);
    // Writes during the pass may have moved what a driver measured already.
    drivers = !Drivers().empty() && Transform::globalVersion() != before;
    if (!drivers) break;
  }
  s_appliedVersion = Transform::globalVersion();
}

void RectLayout::Reset() {
  ++s_epoch;
  s_appliedVersion = ~uint64_t{0};
  s_appliedFrame = -1;
}

void RectLayout::RegisterDriver(Behaviour* driver) { Drivers().push_back(driver); }

void RectLayout::UnregisterDriver(Behaviour* driver) { std::erase(Drivers(), driver); }

int RectLayout::lastPlacedCount() { return s_placed; }

}  // namespace engine
