#pragma once
// One character of the board: where it belongs, its tile, and whether it sits in its cell
// (fixed) or is loose (on its tray slot or under the finger).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"
#include "engine/ui/Text.h"

namespace tesmaru {

struct PhraseCharData {
  int tplId = 0;
  int row = 0;     // 1..4 from the top
  int column = 0;  // 1..5 from the left
  std::string charInfo;
  engine::Ref<engine::Text> textInfo;
  engine::Ref<engine::Transform> rectTran;
  bool isFinish = false;
  engine::Vec3 finishWorldPos;
};

}  // namespace tesmaru
