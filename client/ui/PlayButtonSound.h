#pragma once
// Plays a sound when its object is clicked: `SoundPath` (an asset path such as
// "Common/Music/Ui/ui_Sound_CommonClick") as a one-shot at full volume; nothing when empty.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/input/IPointerClickHandler.h"

namespace tesmaru {

class PlayButtonSound : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  static void Bind(engine::FieldBinder<PlayButtonSound>& b) { b.Field("SoundPath", &PlayButtonSound::SoundPath); }

  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string SoundPath;
};

}  // namespace tesmaru
