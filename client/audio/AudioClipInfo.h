#pragma once
// One pooled player of the audio manager: a child object carrying its own audio player,
// and what it plays (path, length, start time, looping, owner).
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace tesmaru {

class AudioClipInfo {
 public:
  engine::Ref<engine::GameObject> m_AudioObj;
  engine::Ref<engine::AudioPlayer> m_AudioSource;
  std::string m_ClipPath;
  float m_ClipLength = 0.0f;
  // Game time (engine::Time::time()) at which it started.
  double m_StartTime = 0.0;
  bool m_Loop = true;
  // Owner id; -1 means no particular owner.
  int m_ClipId = -1;
};

}  // namespace tesmaru
