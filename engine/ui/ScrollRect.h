#pragma once
// A scroll view: its content moves inside a viewport (this object unless set), following
// drags and the wheel, gliding on with inertia after a release and springing back
// (elastic), stopping at (clamped) or ignoring (unrestricted) the content's edges. The
// viewport clips the content. Derived views may override the drag handlers and call these
// first.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Rect.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IInitializePotentialDragHandler.h"
#include "engine/input/IScrollHandler.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<Transform> content;
  Ref<Transform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  // Fraction of the speed kept after one second.
  float decelerationRate = 0.135f;
  float scrollSensitivity = 30.0f;
  // Puts a RectMask2D on the viewport when it has none.
  bool clipViewport = true;
  Vec2 velocity;

  // 0 at the bottom (left), 1 at the top (right) of the content.
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value);
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return m_dragging; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Transform* View() const;
  // Content bounds in the viewport's local space, and the viewport's rect.
  void Bounds(Rect& contentBounds, Rect& viewBounds) const;
  // How far the content must move (per axis) to be back inside its limits after moving by `delta`.
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 position);
  static float RubberDelta(float overStretching, float viewSize);

  bool m_dragging = false;
  Vec2 m_pointerStart;
  Vec2 m_contentStart;
  Vec2 m_prevPosition;
  bool m_hasPrev = false;
};

}  // namespace engine
