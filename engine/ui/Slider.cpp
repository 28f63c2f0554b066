/*
 * Turns a number into anchor positions for a fill and a handle, and a pointer position back into a
 * number. The setters clamp, then call UpdateVisuals, which notes what it showed in m_shown;
 * LateUpdate compares value with that note to catch direct writes. A press or drag runs the other
 * way, from a screen point to a fraction of the track to SetNormalizedValue, and so reports
 * changes as SetValue does.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

// std::clamp needs lo <= hi, so swapped limits are sorted first: minValue 10 and maxValue 0 still
// allow 0 to 10.
float Slider::Clamp(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Swapped ones work: from 10 down to 0, a value of 4 gives -6
  // / -10 = 0.6.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((Clamp(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float old = value;
  SetValueWithoutNotify(v);
  // value is already clamped here, so setting 5 on a 0..1 slider that stands at 1 reports nothing.
  if (value != old && onValueChanged) onValueChanged(value);
}

void Slider::UpdateVisuals() {
  value = Clamp(value);
  m_shown = value;
  const float n = normalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  auto set = [](Vec2 v, bool y, float x) {
    (y ? v.y : v.x) = x;
    return v;
  };
  if (Transform* fill = fillRect.get()) {
    Vec2 amin = fill->anchorMin(), amax = fill->anchorMax();
    Image* image = fill->gameObject()->GetComponent<Image>();
    if (image && image->type == Image::Type::Filled) {
      image->fillAmount = n;
      amin = set(amin, vertical, 0.0f);
      amax = set(amax, vertical, 1.0f);
    } else if (reverse) {
      // A fraction of 0.25 spans anchors 0.75 to 1, growing from the far end.
      amin = set(amin, vertical, 1.0f - n);
      amax = set(amax, vertical, 1.0f);
    } else {
      amin = set(amin, vertical, 0.0f);
      amax = set(amax, vertical, n);
    }
    if (!(amin == fill->anchorMin())) fill->SetAnchorMin(amin);
    if (!(amax == fill->anchorMax())) fill->SetAnchorMax(amax);
  }
  if (Transform* handle = handleRect.get()) {
    float at = reverse ? 1.0f - n : n;
    Vec2 amin = set(handle->anchorMin(), vertical, at), amax = set(handle->anchorMax(), vertical, at);
    if (!(amin == handle->anchorMin())) handle->SetAnchorMin(amin);
    if (!(amax == handle->anchorMax())) handle->SetAnchorMax(amax);
  }
}

void Slider::LateUpdate() {
  if (value != m_shown) UpdateVisuals();
}

void Slider::SetFromPointer(PointerEventData& e) {
  if (!interactable || !CanvasGroup::InteractableAt(transform())) return;
  // Anchors are fractions of the parent's rect, so the pointer is measured against the parent of
  // the handle, or else of the fill.
  Transform* area = handleRect ? handleRect->parent() : fillRect ? fillRect->parent() : transform();
  if (!area) area = transform();
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
  Rect r = RectLayout::GetRect(area);
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float size = vertical ? r.height : r.width;
  if (size <= 0) return;
  float n = std::clamp(((vertical ? local.y - r.yMin() : local.x - r.xMin())) / size, 0.0f, 1.0f);
  SetNormalizedValue(reverse ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
