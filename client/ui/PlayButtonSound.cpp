/*
 * Hands a click on to the audio manager, doing nothing while there is no AudioMgr instance.
 */
#include "client/ui/PlayButtonSound.h"

#include "client/audio/AudioMgr.h"

namespace tesmaru {

void PlayButtonSound::OnPointerClick(engine::PointerEventData&) {
  if (SoundPath.empty()) return;
  if (AudioMgr* audio = AudioMgr::instance()) audio->PlaySoundClip(SoundPath, false, 1.0f, -1, false);
}

}  // namespace tesmaru
