#pragma once
// Clips everything below its object to its rect, both for drawing and for pointer hits.
// Nested masks clip to the overlap. Scroll views put one on their viewport.
#include "engine/core/Behaviour.h"

namespace engine {

class RectMask2D : public Behaviour {};

}  // namespace engine
