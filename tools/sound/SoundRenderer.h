#pragma once
// Renders a SoundRecipe to mono samples in [-1, 1], deterministically: no clock or global
// random state enters, so the same recipe gives the same samples every time. A looped recipe is exactly `lengthBeats` long
// and every note tail or echo that runs past the end continues at the start, so the clip
// repeats without a seam.
#include <cstdint>
#include <vector>

#include "tools/sound/SoundRecipe.h"

namespace tools::sound {

class SoundRenderer {
 public:
  static std::vector<float> Render(const SoundRecipe& recipe);
  // 16-bit PCM mono RIFF/WAVE bytes of `samples` (clamped to [-1, 1]).
  static std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);
};

}  // namespace tools::sound
