#include "engine/ui/RectLayout.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

struct Written {
  Vec2 position;          // local x, y layout last wrote
  Vec2 anchoredPosition;  // anchored position it was computed from
  uint64_t parent = 0;    // instance id of the parent at that time
};

std::unordered_map<uint64_t, Written>& WrittenTable() {
  static std::unordered_map<uint64_t, Written> table;
  return table;
}

uint64_t s_appliedVersion = ~uint64_t{0};
int s_appliedFrame = -1;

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

// Set when a pass meets a fitter or a layout group: only then can a later node change a
// size an earlier one used, and a further pass be needed.
bool s_sawLayoutDriver = false;

void LayoutNode(Transform* t, const Rect& parentRect, uint64_t parentId) {
  Rect own;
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
  if (fitter || group) s_sawLayoutDriver = true;
  if (fitter) fitter->Fit();
  if (hasCanvas && CanvasRect(t, own)) {
  } else if (t->isRect()) {
    Vec2 size, reference;
    Place(t, parentRect, size, reference);
    own = OwnRect(size, t->pivot());
    Vec3 local = t->localPosition();
    Vec2 anchored = t->anchoredPosition();
    Vec2 target = reference + anchored;
    auto& table = WrittenTable();
    auto it = table.find(t->instanceId());
    if (it != table.end() && NearlyEqual(anchored, it->second.anchoredPosition) &&
        (!NearlyEqual(local.xy(), it->second.position) || it->second.parent != parentId)) {
      // Moved by code or given a new parent: the position stands, the anchored one follows.
      target = local.xy();
      anchored = target - reference;
      t->SetAnchoredPosition(anchored);
    }
    if (!NearlyEqual(local.xy(), target)) t->SetLocalPosition({target.x, target.y, local.z});
    table[t->instanceId()] = {target, anchored, parentId};
  } else {
    own = Rect{};
  }
  if (group && group->enabled()) group->Arrange(own);
  for (int i = 0; i < t->childCount(); ++i) LayoutNode(t->GetChild(i), own, t->instanceId());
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
  LayoutNode(root, GetRect(parent), parent ? parent->instanceId() : 0);
}

void RectLayout::ApplyAll(bool force) {
  // Transform changes show in the global version; activations and layout-group settings do
  // not, so the first call of each frame (and a forced one) always lays out.
  const int frame = Time::frameCount();
  if (force || frame != s_appliedFrame) s_appliedVersion = ~uint64_t{0};
  s_appliedFrame = frame;
  // A pass can change sizes that an earlier node already used (a fitted row inside a
  // fitted list); a few passes settle it.
  s_sawLayoutDriver = true;
  for (int pass = 0; pass < 3 && s_sawLayoutDriver && Transform::globalVersion() != s_appliedVersion; ++pass) {
    s_appliedVersion = Transform::globalVersion();
    s_sawLayoutDriver = false;
    for (Canvas* canvas : Object::FindObjectsOfType<Canvas>(true)) {
      Transform* t = canvas->transform();
      if (t->parent() && Canvas::Of(t->parent()->gameObject())) continue;  // laid out by its root canvas
      ApplyTree(t);
    }
  }
  // Forget objects that are gone, now and then, so the table does not grow without bound.
  auto& table = WrittenTable();
  if (table.size() > 4096) {
    for (auto it = table.begin(); it != table.end();) {
      ObjectRegistry::Id id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first)};
      it = ObjectRegistry::IsAlive(id) ? std::next(it) : table.erase(it);
    }
  }
  s_appliedVersion = Transform::globalVersion();
}

void RectLayout::Reset() {
  WrittenTable().clear();
  s_appliedVersion = ~uint64_t{0};
  s_appliedFrame = -1;
}

}  // namespace engine
