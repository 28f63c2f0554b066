#pragma once
// What a sound output must offer: voices that each play one clip once or in a loop, with
// their own volume, pause and stop. Backends live beside this header (mixer/, null/).
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class VoiceState { None, Playing, Paused };

class AudioBackend {
 public:
  using VoiceId = std::uint32_t;  // 0 is never a voice
  virtual ~AudioBackend() = default;

  virtual std::string_view name() const = 0;
  // Starts `clip` at `volume` (0 to 1); 0 when it cannot be played (no data, no channel).
  virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
  // The calls below ignore a voice that has ended or never existed.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Turning looping off lets the voice finish the pass it is in and end.
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  // None once the voice has ended (played out or stopped).
  virtual VoiceState State(VoiceId voice) const = 0;
  // Called once per frame with the real (unscaled) frame time.
  virtual void Update(float realDeltaSeconds) = 0;
  // Voices that have not ended.
  virtual int ActiveVoiceCount() const = 0;
};

}  // namespace engine
