#pragma once
// The audio backend with no device (headless runs, tests): nothing is heard, but every
// voice keeps its position and ends when its clip has run out, advanced by the frame time.
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;
  VoiceState State(VoiceId voice) const override;
  void Update(float realDeltaSeconds) override;
  int ActiveVoiceCount() const override { return static_cast<int>(m_voices.size()); }

  // Seconds into the clip of a voice (0 when it has ended); for tests.
  float Position(VoiceId voice) const;
  float Volume(VoiceId voice) const;

 private:
  struct Voice {
    float length = 0.0f;
    float position = 0.0f;
    float volume = 1.0f;
    bool loop = false;
    bool paused = false;
  };
  std::unordered_map<VoiceId, Voice> m_voices;
  VoiceId m_next = 1;
};

}  // namespace engine
