/*
 * Voices are entries in a map keyed by id: Play adds one, Stop or a finished clip removes it, and
 * the other calls look the id up and do nothing, or return a neutral value, once it is gone. Time
 * moves only in Update, so positions follow exactly the deltas passed in.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioBackend::VoiceId NullAudioBackend::Play(const std::shared_ptr<AudioClip>& clip,
                                             float volume, bool loop) {
  if (!clip || clip->isUnloaded()) return 0;
  VoiceId id = m_next++;
  // Play returns 0 for a refused clip, so the counter skips it on wrapping.
  if (m_next == 0) m_next = 1;
  m_voices[id] = Voice{clip->length(), 0.0f, std::clamp(volume, 0.0f, 1.0f), loop, false};
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) { m_voices.erase(voice); }

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (auto it = m_voices.find(voice); it != m_voices.end()) {
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  }
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
  if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = loop;
}

VoiceState NullAudioBackend::State(VoiceId voice) const {
  auto it = m_voices.find(voice);
  if (it == m_voices.end()) return VoiceState::None;
  return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

void NullAudioBackend::Update(float dt) {
  if (dt <= 0.0f) return;
  for (auto it = m_voices.begin(); it != m_voices.end();) {
    Voice& v = it->second;
    if (!v.paused) {
      v.position += dt;
      if (v.position >= v.length) {
        // A looping voice with no length ends as well, since fmod by zero would make its position
        // NaN.
        if (!v.loop || v.length <= 0.0f) {
          it = m_voices.erase(it);
          continue;
        }
        // Keeps the overshoot: length 2.0, position 1.9 and dt 0.3 reach 2.2, which wraps to 0.2.
        v.position = std::fmod(v.position, v.length);
      }
    }
    ++it;
  }
}

float NullAudioBackend::Position(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? 0.0f : it->second.position;
}

float NullAudioBackend::Volume(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? 0.0f : it->second.volume;
}

}  // namespace engine
