#pragma once
// Position, rotation and scale of a game object relative to its parent, and the place in
// the hierarchy (parent, sibling order). UI objects also carry their layout rectangle here
// (anchors, pivot, size, anchored position) as plain data that the UI layout interprets.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;

  Vec3 localPosition() const { return m_localPosition; }
  void SetLocalPosition(Vec3 p);
  Quaternion localRotation() const { return m_localRotation; }
  void SetLocalRotation(Quaternion q);
  Vec3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }
  Vec3 localScale() const { return m_localScale; }
  void SetLocalScale(Vec3 s);

  // World placement, composed through every ancestor.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quaternion::Euler(deg)); }
  // The product of the scales up the hierarchy (exact while rotations keep axes aligned).
  Vec3 lossyScale() const;

  // Local point -> world point, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Local direction -> world direction (rotation only), and back.
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  Transform* parent() const;
  Transform* root() const;
  // Makes this the last child of `parent` (a root of its scene when null). With
  // worldPositionStays the world placement is kept, else the local values are. Refused
  // (logged) when `parent` is this object or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  int childCount() const;
  // The child at `index` in sibling order, or nullptr when out of range.
  Transform* GetChild(int index) const;
  // The descendant at a "name/name/..." path below this transform, or nullptr. Inactive
  // objects are found too.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself as well

  // Place among its siblings (or among the scene's roots for a root).
  int GetSiblingIndex() const;
  // Moves to `index` (clamped into range).
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // UI layout rectangle: plain data read and written by the UI layer.
  bool isRect() const { return m_isRect; }
  void SetIsRect(bool value);
  Vec2 anchorMin() const { return m_anchorMin; }
  void SetAnchorMin(Vec2 v);
  Vec2 anchorMax() const { return m_anchorMax; }
  void SetAnchorMax(Vec2 v);
  Vec2 pivot() const { return m_pivot; }
  void SetPivot(Vec2 v);
  Vec2 sizeDelta() const { return m_sizeDelta; }
  void SetSizeDelta(Vec2 v);
  Vec2 anchoredPosition() const { return m_anchoredPosition; }
  void SetAnchoredPosition(Vec2 v);

  // Raised by every change of this transform's own values, its parent or its children's
  // order (not by changes of its ancestors).
  uint64_t version() const { return m_version; }
  // Raised by every change of any transform anywhere: unchanged means no layout is stale.
  static uint64_t globalVersion();

  // Bookkeeping of the UI layout, which alone interprets it: what layout last computed and
  // wrote here, and whether this transform (or one below it) changed since. Every change
  // of the transform marks it stale and its ancestors as having a stale descendant, so
  // layout visits only the paths that lead to changes.
  struct LayoutState {
    bool stale = true;          // changed since layout last placed it
    bool staleBelow = true;     // this or a descendant is stale
    uint32_t epoch = 0;         // the layout generation the values below belong to
    Vec2 position;              // local x, y layout last wrote
    Vec2 anchoredPosition;      // the anchored position that was computed from
    uint64_t parent = 0;        // instance id of the parent at that time
    Rect rect;                  // the rect computed for it then
  };
  LayoutState& layoutState() { return m_layout; }
  // Marks this transform for layout without changing it (a new child, a layout input that
  // is not transform data).
  void MarkLayoutStale();

 private:
  friend class GameObject;
  friend class World;
  void Touch();

  Vec3 m_localPosition;
  Quaternion m_localRotation;
  Vec3 m_localScale = Vec3::one();
  bool m_isRect = false;
  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  Vec2 m_sizeDelta{100.0f, 100.0f};
  Vec2 m_anchoredPosition;
  uint64_t m_version = 0;
  LayoutState m_layout;
};

}  // namespace engine
