/*
 * Moves a content transform within a viewport by drag, wheel or code. Bounds measures both in the
 * viewport's space, CalculateOffset turns that into the correction that closes a gap at an edge,
 * and SetContentPosition writes the anchored position. OnBeginDrag stores the start points that
 * OnDrag measures from. During a drag LateUpdate derives a velocity from the content's movement;
 * afterwards it spends that velocity on inertia or the spring back to the limit.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Transform* ScrollRect::View() const {
  Transform* v = viewport.get();
  return v ? v : transform();
}

void ScrollRect::OnEnable() {
  if (clipViewport && !View()->gameObject()->GetComponent<RectMask2D>()) View()->gameObject()->AddComponent<RectMask2D>();
  // Content may have moved while disabled; dropping the old sample keeps that jump out of the drag
  // velocity.
  m_hasPrev = false;
}

void ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
  RectLayout::ApplyAll();
  Transform* view = View();
  viewBounds = RectLayout::GetRect(view);
  Transform* c = content.get();
  if (!c) {
    contentBounds = viewBounds;
    return;
  }
  Rect r = RectLayout::GetRect(c);
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // Takes all four corners so that a rotated or scaled content still gets a correct enclosing box
  // in view space.
  for (Vec2 corner : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMax(), r.yMin()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMin(), r.yMax()}}) {
    Vec2 p = view->InverseTransformPoint(c->TransformPoint({corner.x, corner.y, 0})).xy();
    lo = Vec2::Min(lo, p);
    hi = Vec2::Max(hi, p);
  }
  contentBounds = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
  // Content smaller than the view counts as the view's size, kept around its pivot.
  Vec2 pivot = c->pivot();
  if (contentBounds.width < viewBounds.width) {
    // A 120 wide content in a 200 wide view grows by 80: with pivot x 0.5 its left edge moves 40
    // left, with pivot x 0 it stays.
    float grow = viewBounds.width - contentBounds.width;
    contentBounds.x -= grow * pivot.x;
    contentBounds.width = viewBounds.width;
  }
  if (contentBounds.height < viewBounds.height) {
    float grow = viewBounds.height - contentBounds.height;
    contentBounds.y -= grow * pivot.y;
    contentBounds.height = viewBounds.height;
  }
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Rect cb, vb;
  Bounds(cb, vb);
  // Tests a move of `delta` that has not been made yet. Bounds never returns content smaller than
  // the view, so apart from rounding only one edge per axis can show a gap.
  float minX = cb.xMin() + delta.x, maxX = cb.xMax() + delta.x;
  float minY = cb.yMin() + delta.y, maxY = cb.yMax() + delta.y;
  if (horizontal) {
    if (minX > vb.xMin()) offset.x = vb.xMin() - minX;
    else if (maxX < vb.xMax()) offset.x = vb.xMax() - maxX;
  }
  if (vertical) {
    if (maxY < vb.yMax()) offset.y = vb.yMax() - maxY;
    else if (minY > vb.yMin()) offset.y = vb.yMin() - minY;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  // Resistance grows with the pull, and the result stays below the view size: 100 past the limit
  // in a 200 view gives about 43.
  return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize * sign;
}

void ScrollRect::SetContentPosition(Vec2 position) {
  Transform* c = content.get();
  if (!c) return;
  Vec2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (!(position == current)) c->SetAnchoredPosition(position);
}

// Stops content that is still coasting before a drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.position, local)) return;
  m_pointerStart = local;
  m_contentStart = content->anchoredPosition();
  m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!m_dragging || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.position, local)) return;
  // Measured from the drag's start, not from the previous event, so damping and clamping don't
  // accumulate.
  Vec2 position = m_contentStart + (local - m_pointerStart);
  Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect cb, vb;
    Bounds(cb, vb);
    // `position` sits at the limit by now and `offset` points back inside, so subtracting the
    // damped amount lets the content overshoot a little.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, vb.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, vb.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vec2 delta = e.scrollDelta;
  if (vertical && !horizontal) {
    // A scroller with one axis follows the stronger wheel direction, so a sideways wheel also
    // moves a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Wheel up shows what is above: the content moves down.
  Vec2 position = content->anchoredPosition() + Vec2{delta.x, -delta.y} * scrollSensitivity;
  // Elastic content may pass the limit here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  Transform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  Vec2 position = c->anchoredPosition();
  if (!m_dragging && dt > 0 && (offset.sqrMagnitude() > 0 || velocity.sqrMagnitude() > 0)) {
    for (int axis = 0; axis < 2; ++axis) {
      float& pos = axis == 0 ? position.x : position.y;
      float& vel = axis == 0 ? velocity.x : velocity.y;
      float off = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0) {
        // Critically damped spring towards the limit, settling in about `elasticity` seconds.
        float target = pos + off;
        float smooth = std::max(0.0001f, elasticity);
        float omega = 2.0f / smooth, x = omega * dt;
        // Approximates exp(-x): x = 0.2 gives about 0.819. `temp` must be computed from the old
        // velocity, as both the new velocity and the new position use it.
        float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = pos - target;
        float temp = (vel + omega * change) * dt;
        vel = (vel - omega * temp) * expo;
        pos = target + (change + temp) * expo;
        if (std::fabs(pos - target) < 0.01f) pos = target, vel = 0;
      } else if (inertia) {
        // The rate is the share of velocity kept per second, whatever the frame rate: at 0.25, two
        // half-second steps keep 0.5 each.
        vel *= std::pow(decelerationRate, dt);
        if (std::fabs(vel) < 1.0f) vel = 0;
        pos += vel * dt;
      } else {
        vel = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // CalculateOffset measures the content where it stands, so the new position is written
      // before the correction is computed.
      SetContentPosition(position);
      position += CalculateOffset({});
    }
    SetContentPosition(position);
    // Read back because SetContentPosition leaves a locked axis unchanged.
    position = c->anchoredPosition();
  }
  if (m_dragging && inertia && dt > 0 && m_hasPrev) {
    Vec2 fresh = (position - m_prevPosition) / dt;
    // Blending smooths uneven pointer movement: a 0.02 s frame moves the velocity 20% towards the
    // fresh value.
    velocity = Vec2::Lerp(velocity, fresh, dt * 10.0f);
  }
  m_prevPosition = position;
  m_hasPrev = true;
}

float ScrollRect::verticalNormalizedPosition() {
  Rect cb, vb;
  Bounds(cb, vb);
  // With nothing hidden the division below would be by zero, so the answer is just one end or the
  // other.
  if (cb.height <= vb.height) return vb.yMin() > cb.yMin() ? 1.0f : 0.0f;
  // 0 is the bottom and 1 the top: a content from -500 to 0 in a view from -200 to 0 gives 300 /
  // 300 = 1.
  return (vb.yMin() - cb.yMin()) / (cb.height - vb.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!content) return;
  Rect cb, vb;
  Bounds(cb, vb);
  float hidden = cb.height - vb.height;
  // Inverts the getter's formula. `value` is not clamped, so one outside 0 to 1 places the content
  // past its limit.
  float wantedMin = vb.yMin() - value * hidden;
  Vec2 p = content->anchoredPosition();
  p.y += wantedMin - cb.yMin();
  bool wasVertical = vertical;
  // SetContentPosition would keep the old y on a locked axis, so the lock is lifted for this one
  // write.
  vertical = true;
  SetContentPosition(p);
  vertical = wasVertical;
  velocity = {};
}

float ScrollRect::horizontalNormalizedPosition() {
  Rect cb, vb;
  Bounds(cb, vb);
  if (cb.width <= vb.width) return vb.xMin() > cb.xMin() ? 1.0f : 0.0f;
  return (vb.xMin() - cb.xMin()) / (cb.width - vb.width);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  if (!content) return;
  Rect cb, vb;
  Bounds(cb, vb);
  float hidden = cb.width - vb.width;
  // Here 0 shows the left end and 1 the right: with 300 hidden, 0.5 puts the content's left edge
  // 150 left of the view's.
  float wantedMin = vb.xMin() - value * hidden;
  Vec2 p = content->anchoredPosition();
  p.x += wantedMin - cb.xMin();
  bool wasHorizontal = horizontal;
  horizontal = true;
  SetContentPosition(p);
  horizontal = wasHorizontal;
  // Leftover velocity would carry the content away from the position just set.
  velocity = {};
}

}  // namespace engine
