#pragma once
// Letter spacing for a text: the k-th character of every line moves `_textSpacing` × k
// local units to the right (the first character of a line stays).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/IMeshModifier.h"

namespace tesmaru {

class UGUITextSpace : public engine::Behaviour, public engine::IMeshModifier {
 public:
  static void Bind(engine::FieldBinder<UGUITextSpace>& b) { b.Field("_textSpacing", &UGUITextSpace::_textSpacing); }

  float _textSpacing = 1.0f;

  void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace tesmaru
