#pragma once
// One vertex of a UI mesh: position in the canvas plane (canvas units, y up), colour and
// texture coordinates. Graphics build 6 of these per quad (corners 0, 1, 2, 2, 3, 0).
#include "engine/render/Color32.h"

namespace engine {

struct UIVertex {
  float x = 0.0f;
  float y = 0.0f;
  Color32 color;
  float u = 0.0f;
  float v = 0.0f;
};

}  // namespace engine
