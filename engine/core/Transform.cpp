/*
 * Computes world placement on demand by walking up the parents, and edits the hierarchy. No world
 * value is cached, so moving a parent needs no update of its children, but each world query costs
 * one step per ancestor. Changes end in Touch(), which raises the version counters and marks the
 * path to the root for layout. Ownership sits in the parent's child list or the scene's root list,
 * and SetParent and SetSiblingIndex move the owning pointer between or within those lists before
 * they notify the World.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {

uint64_t g_globalVersion = 0;

// An axis scaled to zero cannot be inverted; giving 0 keeps infinities and NaN out of the
// transforms.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

uint64_t Transform::globalVersion() { return g_globalVersion; }

void Transform::Touch() {
  ++m_version;
  ++g_globalVersion;
  MarkLayoutStale();
}

void Transform::MarkLayoutStale() {
  m_layout.stale = true;
  // Up to the root every time: a subtree moved under a new parent may carry marks its new
  // ancestors lack, so stopping at the first marked one would miss them.
  for (Transform* t = this; t; t = t->parent()) t->m_layout.staleBelow = true;
}

// There is no test for an equal value: setting the same position again still raises the versions
// and marks layout stale.
void Transform::SetLocalPosition(Vec3 p) {
  m_localPosition = p;
  Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
  m_localRotation = q.normalized();
  Touch();
}

void Transform::SetLocalScale(Vec3 s) {
  m_localScale = s;
  Touch();
}

// Scales, rotates, then translates, and lets the parent do the same with the result. With scale 2,
// no rotation and local position (1,0,0), the point (3,0,0) becomes (7,0,0); a plain parent at
// (10,0,0) makes it (17,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = m_localRotation * Vec3::Scale(m_localScale, local) + m_localPosition;
  Transform* par = parent();
  return par ? par->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, so the outermost ancestor is undone first: 17 - 10 = 7, then
// (7 - 1) / 2 = 3 in that example. On an axis with zero scale the answer is 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Transform* par = parent();
  Vec3 p = par ? par->InverseTransformPoint(world) : world;
  p = m_localRotation.inverse() * (p - m_localPosition);
  return {SafeDiv(p.x, m_localScale.x), SafeDiv(p.y, m_localScale.y),
          SafeDiv(p.z, m_localScale.z)};
}

// Only the parent's mapping is applied, because this transform's own rotation and scale do not
// move its origin.
Vec3 Transform::position() const {
  Transform* par = parent();
  return par ? par->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vec3 world) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
  Transform* par = parent();
  return par ? (par->rotation() * m_localRotation).normalized() : m_localRotation;
}

// World rotation is parent * local, so the parent's inverse must be multiplied on the left.
void Transform::SetRotation(Quaternion world) {
  Transform* par = parent();
  SetLocalRotation(par ? par->rotation().inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
  Transform* par = parent();
  return par ? Vec3::Scale(par->lossyScale(), m_localScale) : m_localScale;
}

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return (go && go->m_parent) ? go->m_parent->m_transform : nullptr;
}

// A transform without a parent is its own root.
Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  if (!ancestor) return false;
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  GameObject* np = newParent ? newParent->gameObject() : nullptr;
  GameObject* oldParent = go->m_parent;
  if (np == oldParent) return;
  // IsChildOf is true for the transform itself, so this one test also refuses self-parenting. A
  // cycle would make the parent walks endless.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Transform.SetParent: \"" + go->name() +
               "\" cannot become a child of itself or of one of its descendants");
    return;
  }
  // These must be read before the links change, since they are all computed through the current
  // parent.
  Vec3 worldPos = position();
  Quaternion worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = go->activeInHierarchy();
  Scene* scene = go->scene();

  // Holds the object alive between leaving one list and entering the other; erasing its entry
  // without this would destroy it.
  std::unique_ptr<GameObject> owned;
  auto& from = oldParent ? oldParent->m_children : scene->m_roots;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == go) {
      owned = std::move(*it);
      from.erase(it);
      break;
    }
  }
  if (!owned) return;  // not reachable: every object is owned by a parent or a scene
  // Only a root stores its scene here. The scene was read before the links changed, so a detached
  // object becomes the last root of the scene it was in.
  if (np) {
    go->m_parent = np;
    go->m_scene = nullptr;
    np->m_children.push_back(std::move(owned));
  } else {
    go->m_parent = nullptr;
    go->m_scene = scene;
    scene->m_roots.push_back(std::move(owned));
  }

  // The new parent is already linked, so these setters convert the saved world values into its
  // space.
  if (worldPositionStays) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A zero parent scale
    // gives 0, so the world scale is not kept on that axis.
    Vec3 parentScale = np ? np->m_transform->lossyScale() : Vec3::one();
    m_localScale = {SafeDiv(worldScale.x, parentScale.x), SafeDiv(worldScale.y, parentScale.y),
                    SafeDiv(worldScale.z, parentScale.z)};
  }
  // Needed even when the local values are kept: it covers the scale written directly above and
  // marks the new ancestors for layout.
  Touch();
  if (oldParent) oldParent->m_transform->Touch();
  if (np) np->m_transform->Touch();

  // Notifications come last, when links, lists and values agree again. The tree is refreshed only
  // if the effective active state changed, as when an active object moves under an inactive
  // parent.
  if (World* w = World::Current()) {
    if (oldParent) w->NotifyChildrenChanged(oldParent);
    if (np) w->NotifyChildrenChanged(np);
    w->NotifyParentChanged(go);
    if (wasActive != go->activeInHierarchy()) w->RefreshTree(go);
  }
}

int Transform::childCount() const {
  GameObject* go = gameObject();
  return go ? static_cast<int>(go->m_children.size()) : 0;
}

Transform* Transform::GetChild(int index) const {
  GameObject* go = gameObject();
  if (!go || index < 0 || index >= static_cast<int>(go->m_children.size())) return nullptr;
  return go->m_children[static_cast<size_t>(index)]->m_transform;
}

// Takes the first child that matches each segment and does not go back: if two children are named
// "a" and only the second holds "b", "a/b" gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "a//b" and "/a/b" work like "a/b".
    if (seg.empty()) continue;
    const Transform* next = nullptr;
    for (int i = 0; i < t->childCount(); ++i) {
      Transform* c = t->GetChild(i);
      if (c->gameObject()->name() == seg) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
  }
  // An empty path, or one of slashes only, never left this transform and so finds nothing.
  return t == this ? nullptr : const_cast<Transform*>(t);
}

// Searches the owning list linearly; -1 means the object is not in it.
int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  const auto& list = go->m_parent ? go->m_parent->m_children : go->scene()->m_roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == go) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  auto& list = go->m_parent ? go->m_parent->m_children : go->scene()->m_roots;
  int current = GetSiblingIndex();
  if (current < 0) return;
  int last = static_cast<int>(list.size()) - 1;
  // The list holds at least this object, so `last` is not negative and the clamp range is valid.
  index = std::clamp(index, 0, last);
  if (index == current) return;
  // `index` is the final place, after removal: moving A from 0 to 2 in A B C D leaves B C D, then
  // gives B C A D.
  auto owned = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, std::move(owned));
  Touch();
  // Reordering roots sends no notification, as there is no parent to tell.
  if (go->m_parent) {
    go->m_parent->m_transform->Touch();
    if (World* w = World::Current()) w->NotifyChildrenChanged(go->m_parent);
  }
}

void Transform::SetAsLastSibling() {
  GameObject* go = gameObject();
  const auto& list = go->m_parent ? go->m_parent->m_children : go->scene()->m_roots;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

// This and the setters below store layout input and mark it stale; none of them changes the local
// position.
void Transform::SetIsRect(bool value) {
  m_isRect = value;
  Touch();
}
void Transform::SetAnchorMin(Vec2 v) {
  m_anchorMin = v;
  Touch();
}
void Transform::SetAnchorMax(Vec2 v) {
  m_anchorMax = v;
  Touch();
}
void Transform::SetPivot(Vec2 v) {
  m_pivot = v;
  Touch();
}
void Transform::SetSizeDelta(Vec2 v) {
  m_sizeDelta = v;
  Touch();
}
void Transform::SetAnchoredPosition(Vec2 v) {
  m_anchoredPosition = v;
  Touch();
}

}  // namespace engine
