/*
 * Keeps track of the backend voices started for one component: the main voice from Play and a list
 * of one-shots. Voice ids hold only within one AudioSystem generation, so the methods that use
 * them call Revalidate first, directly or through Prune. A main voice of 0 means there is none to
 * control.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

// Template values go through the setters, so a volume outside 0 to 1 is clamped here as well.
void AudioPlayer::Bind(FieldBinder<AudioPlayer>& b) {
  b.Setter<std::shared_ptr<AudioClip>>("clip",
                                       [](AudioPlayer& p, std::shared_ptr<AudioClip> c) { p.SetClip(std::move(c)); })
      .Setter<float>("volume", [](AudioPlayer& p, float v) { p.SetVolume(v); })
      .Setter<bool>("loop", [](AudioPlayer& p, bool v) { p.SetLoop(v); });
}

void AudioPlayer::Revalidate() const {
  auto& backend = AudioSystem::backend();
  (void)backend;  // makes sure a backend runs before the generation is read
  if (m_generation == AudioSystem::generation()) return;
  m_generation = AudioSystem::generation();
  // A new backend may hand out the same numbers again, so old ids are dropped without being
  // stopped; they could name some other player's sound.
  m_voice = 0;
  m_oneShots.clear();
}

void AudioPlayer::Prune() const {
  Revalidate();
  auto& backend = AudioSystem::backend();
  m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                  [&](const OneShot& s) {
                                    return backend.State(s.voice) == VoiceState::None;
                                  }),
                   m_oneShots.end());
}

void AudioPlayer::SetVolume(float volume) {
  Revalidate();
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  auto& backend = AudioSystem::backend();
  if (m_voice) backend.SetVolume(m_voice, m_volume);
  Prune();
  for (const auto& s : m_oneShots) backend.SetVolume(s.voice, m_volume * s.scale);
}

void AudioPlayer::SetLoop(bool loop) {
  Revalidate();
  m_loop = loop;
  if (m_voice) AudioSystem::backend().SetLoop(m_voice, loop);
}

void AudioPlayer::Play() {
  Revalidate();
  auto& backend = AudioSystem::backend();
  if (m_voice) backend.Stop(m_voice);
  m_voice = 0;
  m_paused = false;
  if (!m_clip) return;
  // The backend returns 0 when it cannot play, which leaves the player with no main voice.
  m_voice = backend.Play(m_clip, m_volume, m_loop);
}

void AudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  Prune();
  const float scale = std::max(0.0f, volumeScale);
  auto& backend = AudioSystem::backend();
  // The product is capped at full volume: 0.8 with a scale of 2 plays at 1.0. The uncapped scale
  // is stored, so lowering the volume to 0.3 later gives 0.6.
  AudioBackend::VoiceId voice = backend.Play(clip, std::min(1.0f, m_volume * scale), false);
  if (!voice) return;
  // One-shots begun during a pause wait for UnPause like the rest.
  if (m_paused) backend.SetPaused(voice, true);
  m_oneShots.push_back({voice, scale});
}

void AudioPlayer::Pause() {
  Revalidate();
  auto& backend = AudioSystem::backend();
  m_paused = true;
  if (m_voice) backend.SetPaused(m_voice, true);
  for (const auto& s : m_oneShots) backend.SetPaused(s.voice, true);
}

void AudioPlayer::UnPause() {
  Revalidate();
  auto& backend = AudioSystem::backend();
  m_paused = false;
  if (m_voice) backend.SetPaused(m_voice, false);
  for (const auto& s : m_oneShots) backend.SetPaused(s.voice, false);
}

void AudioPlayer::Stop() {
  // Stop also runs on disable and destroy, possibly after the audio system shut down; without this
  // check, backend() would start a null backend just to stop nothing.
  if (!AudioSystem::started()) return;
  Revalidate();
  auto& backend = AudioSystem::backend();
  if (m_voice) backend.Stop(m_voice);
  m_voice = 0;
  for (const auto& s : m_oneShots) backend.Stop(s.voice);
  m_oneShots.clear();
  m_paused = false;
}

bool AudioPlayer::isPlaying() const {
  Revalidate();
  return m_voice && AudioSystem::backend().State(m_voice) == VoiceState::Playing;
}

int AudioPlayer::oneShotCount() const {
  Prune();
  return static_cast<int>(m_oneShots.size());
}

}  // namespace engine
