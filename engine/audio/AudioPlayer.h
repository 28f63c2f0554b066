#pragma once
// A component that plays sound through the running audio backend: one clip at a time,
// once or looped, plus any number of overlapping one-shots. Pause, resume and stop act on
// everything it plays; disabling or destroying it stops it.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <typename T>
class FieldBinder;

class AudioPlayer : public Behaviour {
 public:
  // Template keys: "clip" (an audio asset path), "volume", "loop".
  static void Bind(FieldBinder<AudioPlayer>& b);

  const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }
  float volume() const { return m_volume; }
  // 0 to 1; applies at once to the clip playing and to one-shots (scaled by their own factor).
  void SetVolume(float volume);
  bool loop() const { return m_loop; }
  // Applies at once: a looping clip switched off finishes its pass and ends.
  void SetLoop(bool loop);

  // Starts the clip from its beginning (stopping it first if it plays).
  void Play();
  // Plays `clip` once beside whatever plays, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();

  // The clip started by Play is sounding (not paused, not ended).
  bool isPlaying() const;
  bool isPaused() const { return m_paused; }
  // One-shots still sounding or paused.
  int oneShotCount() const;

 protected:
  void OnDisable() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  struct OneShot {
    AudioBackend::VoiceId voice;
    float scale;
  };
  void Prune() const;
  // Forgets voices made by a backend that is no longer the running one.
  void Revalidate() const;

  std::shared_ptr<AudioClip> m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_paused = false;
  mutable AudioBackend::VoiceId m_voice = 0;
  mutable std::vector<OneShot> m_oneShots;
  mutable std::uint64_t m_generation = 0;
};

}  // namespace engine
