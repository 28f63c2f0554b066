#pragma once
// Plays the game's music and sounds: one shared player for the music (looping, fading in
// from silence), one for one-shots and the UI sound, a cache of sound clips by asset path,
// and a pool of extra players for looping or overlapping sounds, recycled once their clip
// has run out. The music and sound switches are read from the preferences at start.
// Created once as a child of the entry object and kept across scene changes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/audio/AudioClipInfo.h"
#include "client/core/ComponentSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tesmaru {

class AudioMgr : public ComponentSingleton<AudioMgr> {
 public:
  static constexpr float kMusicVolume = 0.5f;
  static constexpr float kSoundVolume = 1.0f;
  static constexpr float kGameMusicVolumeFadeTime = 2.0f;
  static constexpr float kMinBgSoundVolume = 1.0f;
  static constexpr float kMinEffectSoundVolume = 1.0f;
  // Fades move the volume once per this many seconds.
  static constexpr float kFadeStepTime = 1.0f / 30.0f;

  void SetMusicVolum(float volum);
  void SetSoundVolum(float volum);
  // Applies `volum` to the music player without storing it, when music is switched on.
  void SetTemporaryMusicVolum(float volum);
  void SetTemporarySoundVolum(float volum) { SetSoundVolum(volum); }
  void ResetMusicVolum();
  float GetMusicVolum() const { return m_curMusicVolum; }
  float GetSoundVolum() const { return m_curSoundVolum; }

  // The cached clip of the path, loading and caching it first; none when it cannot load.
  std::shared_ptr<engine::AudioClip> LoadSound(std::string_view fileName);
  // Empties the clip cache (the clips stay loaded until nothing holds them).
  void ClearAuidoClip() { m_audioClipDic.clear(); }

  // Starts the music at volume 0 and fades it in over two seconds; the music already
  // playing is not restarted.
  void PlayGameMusic(std::string_view fileName);
  void StopGameMusic();
  void PauseGameMusic();
  // Stops every routine of the manager, then fades the music in (or out) over fadeTime.
  void StartFadeGameMusicVolume(bool fadeIn, float fadeTime);

  // A sound alone on the shared sound player, with a reset (and the end function, if any)
  // once it has run out.
  void PlayUiMusicClip(std::string_view fileName, float volume = 1.0f);
  void PlayUiMusicClip(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);
  void PlayUiMusicClip(std::string_view fileName, engine::Action function, float volume = 1.0f);
  // Stops the UI sound; the end function runs (once) only when `complete` is set.
  void StopUiMusicClip(bool complete);

  // Neither looping nor synced: a one-shot on the shared sound player (returns none);
  // otherwise a pooled player.
  std::shared_ptr<AudioClipInfo> PlaySoundClip(std::string_view fileName, bool isLoop = false,
                                               float volume = 1.0f, int ownerId = -1, bool needSync = false);
  std::shared_ptr<AudioClipInfo> PlayMusicClip(std::string_view fileName, bool isLoop, float volume, int ownerId);
  void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume);
  // Plays `clip` on a pooled player. Copies of one path started in the same frame are
  // attenuated: full, 1/4, 1/5, ... of the sound volume. `volume` is not used.
  std::shared_ptr<AudioClipInfo> PlayLoopClip(const std::shared_ptr<engine::AudioClip>& clip,
                                              std::string_view audioPath, bool isLoop, float volume, int ownerId);
  void PauseSoundClip(std::string_view fileName);
  void ResumeSoundClip(std::string_view fileName, int ownerId);
  void StopSoundClip(std::string_view fileName, int ownerId);
  // The sound finishes its pass and is then recycled.
  void StopLoopSoundClip(std::string_view fileName, int ownerId);
  // The first pooled sound in use with this path and owner.
  std::shared_ptr<AudioClipInfo> GetAudioClipInfo(std::string_view strClipName, int ownerId) const;

  // After `delayTime` seconds plays `path` once on a pooled player; replaces a pending one.
  void PlaySoundDelay(std::string_view path, float delayTime);

  // Inspection.
  engine::AudioPlayer* musicSource() const { return m_musicSource.get(); }
  engine::AudioPlayer* soundSource() const { return m_soundSource.get(); }
  const std::string& GetCurMusicName() const { return m_CurMusicName; }
  bool IsClipCached(std::string_view path) const { return m_audioClipDic.find(path) != m_audioClipDic.end(); }
  const std::vector<std::shared_ptr<AudioClipInfo>>& clipInfoList() const { return m_clipInfoList; }
  const std::vector<std::shared_ptr<AudioClipInfo>>& freeClipInfoList() const { return m_tempClipInfoList; }
  bool isMusicFading() const { return IsRoutineRunning(m_musicRoutine); }
  bool isSoundDelayed() const { return IsRoutineRunning(m_delayRoutine); }

 protected:
  void Awake() override;
  void OnCreated() override;
  void Update() override;

 private:
  std::shared_ptr<engine::AudioClip> LoadClipFromBundles(std::string_view path) const;
  float GetAudioClipVolum(std::string_view strPath) const;
  // Frees the pooled players whose non-looping sound has run out.
  void CheckStorageList();
  void RestSoundSource();
  engine::Routine GameMusicFadeIn();
  engine::Routine FadeGameMusicVolume(bool fadeIn, float fadeTime);
  engine::Routine PlaySoundAfter(std::string path, float delayTime);

  engine::Ref<engine::AudioPlayer> m_musicSource;
  engine::Ref<engine::AudioPlayer> m_soundSource;
  std::shared_ptr<engine::AudioClip> m_musicClip;
  std::string m_CurMusicName;
  float m_curMusicVolum = 0.0f;
  float m_curSoundVolum = 0.0f;
  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> m_audioClipDic;
  std::vector<std::shared_ptr<AudioClipInfo>> m_clipInfoList;
  std::vector<std::shared_ptr<AudioClipInfo>> m_tempClipInfoList;
  std::vector<std::shared_ptr<AudioClipInfo>> m_rubbClipInfoList;
  engine::Action m_soundEndFunction;
  engine::RoutineHandle m_delayRoutine;
  engine::RoutineHandle m_musicRoutine;
};

}  // namespace tesmaru
