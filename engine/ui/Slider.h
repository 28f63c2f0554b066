#pragma once
// A value between a minimum and a maximum shown as a fill and a handle (progress and
// loading bars, level timers). The fill's anchors (or, for a filled image, its fill
// amount) and the handle's anchors follow the value. While interactable, pressing or
// dragging sets the value from the pointer.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IInitializePotentialDragHandler.h"
#include "engine/input/IPointerDownHandler.h"

namespace engine {

class Slider : public Behaviour,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<Transform> fillRect;
  Ref<Transform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // May be written directly; the bar catches up before the frame is drawn.
  float value = 0.0f;
  bool interactable = true;
  Delegate<void(float)> onValueChanged;

  // Clamps (and rounds, for whole numbers), shows the value and reports a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  // Brings fill and handle in line with the value now.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 protected:
  void OnEnable() override { UpdateVisuals(); }
  void LateUpdate() override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(PointerEventData& e);
  float m_shown = -1e30f;
};

}  // namespace engine
