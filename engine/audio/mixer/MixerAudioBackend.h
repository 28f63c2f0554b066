#pragma once
// Sound through SDL2_mixer: each voice is a mixer channel; clips are decoded into mixer
// chunks on first play and freed once their clip is gone and no channel plays them.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  // Opens the default audio device; none (with `error`) when there is no device.
  static std::unique_ptr<MixerAudioBackend> Open(std::string* error = nullptr);
  ~MixerAudioBackend() override;

  std::string_view name() const override { return "mixer"; }
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetLoop(VoiceId voice, bool loop) override;
  VoiceState State(VoiceId voice) const override;
  void Update(float realDeltaSeconds) override;
  int ActiveVoiceCount() const override;

 private:
  MixerAudioBackend() = default;
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::weak_ptr<AudioClip> clip;
  };
  struct Voice {
    int channel = -1;
    std::uint64_t clipId = 0;
    float length = 0.0f;
    std::uint32_t startTicks = 0;
    std::uint32_t pausedTicks = 0;
    std::uint32_t pauseStart = 0;
    bool loop = false;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  int ChannelOf(VoiceId voice) const;
  void Forget(VoiceId voice);

  std::unordered_map<std::uint64_t, Chunk> m_chunks;
  std::unordered_map<VoiceId, Voice> m_voices;
  std::map<int, VoiceId> m_channelVoice;
  VoiceId m_next = 1;
  int m_channels = 0;
  bool m_initedSdl = false;
};

}  // namespace engine
