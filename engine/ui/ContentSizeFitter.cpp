/*
 * Writes the size delta that makes the rect match the preferred size of an enabled layout group
 * or, failing that, of a text; constructor and destructor keep the fitter registered with
 * RectLayout for its whole lifetime.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace engine {

ContentSizeFitter::ContentSizeFitter() { RectLayout::RegisterDriver(this); }

ContentSizeFitter::~ContentSizeFitter() { RectLayout::UnregisterDriver(this); }

void ContentSizeFitter::Fit() {
  if (!enabled() || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
  Transform* t = transform();
  Vec2 preferred;
  // A disabled layout group doesn't count, so the text on the same object is measured instead.
  if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled()) {
    preferred = group->PreferredSize();
  } else if (auto* text = GetComponent<Text>()) {
    preferred = {text->preferredWidth(), text->preferredHeight()};
  } else {
    return;
  }
  // With stretched anchors the size delta is what the size adds to the anchors' span.
  Rect parent = RectLayout::GetRect(t->parent());
  // Anchors from 0 to 1 across a parent 300 wide span 300, so a preferred width of 200 needs a
  // delta of -100. Coinciding anchors span 0 and the delta is the size itself.
  Vec2 span = Vec2::Scale(t->anchorMax() - t->anchorMin(), parent.size());
  Vec2 size = t->sizeDelta();
  if (horizontalFit == FitMode::PreferredSize) size.x = preferred.x - span.x;
  if (verticalFit == FitMode::PreferredSize) size.y = preferred.y - span.y;
  if (!(size == t->sizeDelta())) t->SetSizeDelta(size);
}

}  // namespace engine
