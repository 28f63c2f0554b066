/*
 * Plays music on one player and short or UI sounds on a second, both on the manager's own object,
 * while looping or tracked sounds each get a child object with its own player. Those children are
 * pooled: an entry is in m_clipInfoList while in use and in m_tempClipInfoList while free, and
 * Update moves finished ones across. The stored music and sound volumes are the levels that fades
 * and resets refer to, so a temporary change touches only the player. OnCreated makes the two
 * shared players and sets their volumes from the saved switches.
 */
#include "client/audio/AudioMgr.h"

#include <algorithm>
#include <stdexcept>

#include "client/assets/UResources.h"
#include "client/config/PlayerPrefsConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace tesmaru {

namespace {

std::string WithoutCloneSuffix(std::string name) {
  constexpr std::string_view kClone = "(Clone)";
  // Removes every occurrence, so "Hit(Clone)(Clone)" becomes "Hit" and reused names do not grow.
  for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
  return name;
}

}  // namespace

void AudioMgr::Awake() {
  ComponentSingleton<AudioMgr>::Awake();
  // Under the entry object it already lives in the persistent scene with its root.
  if (!transform()->parent()) engine::Object::DontDestroyOnLoad(gameObject());
}

void AudioMgr::OnCreated() {
  m_musicSource = gameObject()->AddComponent<engine::AudioPlayer>();
  m_soundSource = gameObject()->AddComponent<engine::AudioPlayer>();
  const engine::Prefs& prefs = engine::Prefs::Default();
  // A switch that is off sets the volume to zero but does not block playback, so music started
  // meanwhile is heard once the volume is raised.
  SetMusicVolum(prefs.GetInt(PlayerPrefsConfig::kMusicSwitch) != 0 ? kMusicVolume : 0.0f);
  SetSoundVolum(prefs.GetInt(PlayerPrefsConfig::kSoundSwitch) != 0 ? kSoundVolume : 0.0f);
}

void AudioMgr::Update() { CheckStorageList(); }

void AudioMgr::SetMusicVolum(float volum) {
  m_curMusicVolum = volum;
  if (m_musicSource) m_musicSource->SetVolume(volum);
}

void AudioMgr::SetSoundVolum(float volum) {
  m_curSoundVolum = volum;
  if (m_soundSource) m_soundSource->SetVolume(volum);
}

void AudioMgr::SetTemporaryMusicVolum(float volum) {
  // The stored volume stays as it was, which is what lets ResetMusicVolum return to it. With music
  // off nothing happens, so a temporary level cannot make muted music audible.
  if (m_curMusicVolum > 0.0f && m_musicSource) m_musicSource->SetVolume(volum);
}

void AudioMgr::ResetMusicVolum() {
  if (m_musicSource) m_musicSource->SetVolume(m_curMusicVolum);
}

std::shared_ptr<engine::AudioClip> AudioMgr::LoadClipFromBundles(std::string_view path) const {
  // UResources throws on a path without enough folder levels; here that becomes a log line and a
  // null clip, like any other miss.
  try {
    return UResources::LoadFromAB<engine::AudioClip>(path);
  } catch (const std::invalid_argument& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

std::shared_ptr<engine::AudioClip> AudioMgr::LoadSound(std::string_view fileName) {
  if (auto it = m_audioClipDic.find(fileName); it != m_audioClipDic.end()) return it->second;
  std::shared_ptr<engine::AudioClip> clip = LoadClipFromBundles(fileName);
  // Only clips that loaded are kept, so a failed path is tried again on the next request.
  if (clip) m_audioClipDic.emplace(std::string(fileName), clip);
  return clip;
}

void AudioMgr::PlayGameMusic(std::string_view fileName) {
  if (fileName.empty() || fileName == m_CurMusicName) return;
  // Must come before the new name is stored, because it clears m_CurMusicName.
  StopGameMusic();
  m_musicClip = LoadClipFromBundles(fileName);
  m_CurMusicName = std::string(fileName);
  if (m_musicSource) {
    m_musicSource->SetClip(m_musicClip);
    m_musicSource->SetLoop(true);
    // Starts silent; GameMusicFadeIn raises the volume from here.
    m_musicSource->SetVolume(0.0f);
    m_musicSource->Play();
    m_musicSource->SetEnabled(true);
  }
  // Ends a fade still running, or two routines would both be changing the volume of the same
  // player.
  StopRoutine(m_musicRoutine);
  m_musicRoutine = StartRoutine(GameMusicFadeIn());
}

engine::Routine AudioMgr::GameMusicFadeIn() {
  co_await engine::WaitForEndOfFrame();
  if (m_musicSource) m_musicSource->SetEnabled(true);
  float remaining = kGameMusicVolumeFadeTime;
  // Each step adds half the target volume per second of waiting, so going from silence to full
  // takes about two seconds of steps, within the limit of kGameMusicVolumeFadeTime. The step is
  // fixed at the start, while the cap below follows later volume changes.
  const float step = m_curMusicVolum * 0.5f * kFadeStepTime;
  for (;;) {
    co_await engine::WaitForSeconds(kFadeStepTime);
    remaining -= kFadeStepTime;
    if (remaining <= 0.0f) break;
    if (m_musicSource) m_musicSource->SetVolume(std::min(m_musicSource->volume() + step, m_curMusicVolum));
  }
  m_musicRoutine = {};
}

void AudioMgr::StopGameMusic() {
  if (m_musicSource) m_musicSource->Stop();
  m_CurMusicName.clear();
}

void AudioMgr::PauseGameMusic() {
  if (m_musicSource) m_musicSource->Pause();
}

void AudioMgr::StartFadeGameMusicVolume(bool fadeIn, float fadeTime) {
  StopAllRoutines();
  // StopAllRoutines also ends a waiting PlaySoundDelay routine, so its handle is cleared along
  // with it.
  m_delayRoutine = {};
  m_musicRoutine = StartRoutine(FadeGameMusicVolume(fadeIn, fadeTime));
}

// Moves from the player's present volume by an even step: with a stored volume of 0.8 and a
// fadeTime of 2, it changes by 0.4 per second, up or down. The cap keeps a fade in from passing
// the stored volume when it did not start at zero.
engine::Routine AudioMgr::FadeGameMusicVolume(bool fadeIn, float fadeTime) {
  float remaining = fadeTime;
  // A fade of no length never reaches a step, so the division is only made for real fades.
  const float step = fadeTime > 0.0f ? (fadeIn ? 1.0f : -1.0f) * m_curMusicVolum / fadeTime * kFadeStepTime : 0.0f;
  for (;;) {
    co_await engine::WaitForSeconds(kFadeStepTime);
    remaining -= kFadeStepTime;
    if (remaining <= 0.0f) break;
    if (m_musicSource) m_musicSource->SetVolume(std::min(m_musicSource->volume() + step, m_curMusicVolum));
  }
  m_musicRoutine = {};
}

std::shared_ptr<AudioClipInfo> AudioMgr::PlaySoundClip(std::string_view fileName, bool isLoop, float volume,
                                                       int ownerId, bool needSync) {
  if (fileName.empty()) return nullptr;
  std::shared_ptr<engine::AudioClip> clip = LoadSound(fileName);
  if (!clip) return nullptr;
  // A plain one-shot goes to the shared player and returns null even though it plays. Callers that
  // need an entry to stop, pause or watch must ask for a loop or set needSync.
  if (!isLoop && !needSync) {
    PlayClip(clip, volume);
    return nullptr;
  }
  return PlayLoopClip(clip, fileName, isLoop, volume, ownerId);
}

// Unlike PlaySoundClip this uses a pooled player even for a single play, so the caller gets an
// entry whenever the clip loads.
std::shared_ptr<AudioClipInfo> AudioMgr::PlayMusicClip(std::string_view fileName, bool isLoop, float volume,
                                                       int ownerId) {
  std::shared_ptr<engine::AudioClip> clip = LoadSound(fileName);
  return clip ? PlayLoopClip(clip, fileName, isLoop, volume, ownerId) : nullptr;
}

void AudioMgr::PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  // The shared player's volume is the stored sound volume, so the one-shot sounds at
  // sound volume × volume.
  if (clip && m_soundSource) m_soundSource->PlayOneShot(clip, volume);
}

float AudioMgr::GetAudioClipVolum(std::string_view strPath) const {
  const double now = engine::Time::time();
  // Counts the copies of this sound started at the same game time, to keep a burst from adding up.
  // The first plays at full sound volume, the second finds n = 1 and gets a quarter, the third a
  // fifth. The new entry must not be listed yet, so PlayLoopClip sets the volume before adding it.
  const auto n = std::count_if(m_clipInfoList.begin(), m_clipInfoList.end(), [&](const auto& info) {
    return info->m_ClipPath == strPath && info->m_StartTime == now;
  });
  return n > 0 ? m_curSoundVolum / static_cast<float>(n + 3) : m_curSoundVolum;
}

std::shared_ptr<AudioClipInfo> AudioMgr::PlayLoopClip(const std::shared_ptr<engine::AudioClip>& clip,
                                                      std::string_view audioPath, bool isLoop, float volume,
                                                      int ownerId) {
  (void)volume;  // pooled sounds take the sound volume, attenuated per frame
  if (!clip) return nullptr;
  const std::string objectName = WithoutCloneSuffix(clip->name());
  std::shared_ptr<AudioClipInfo> info;
  if (m_tempClipInfoList.empty()) {
    info = std::make_shared<AudioClipInfo>();
    engine::GameObject* child = engine::GameObject::Create(objectName, transform());
    info->m_AudioObj = child;
    info->m_AudioSource = child->AddComponent<engine::AudioPlayer>();
  } else {
    // The oldest free entry is reused with its object and player; every field describing the sound
    // is overwritten below.
    info = m_tempClipInfoList.front();
    m_tempClipInfoList.erase(m_tempClipInfoList.begin());
    if (info->m_AudioObj) info->m_AudioObj->SetName(objectName);
  }
  info->m_StartTime = engine::Time::time();
  info->m_ClipLength = clip->length();
  info->m_ClipPath = std::string(audioPath);
  info->m_ClipId = ownerId;
  info->m_Loop = isLoop;

  engine::AudioPlayer* player = info->m_AudioSource.get();
  if (player) {
    player->SetClip(clip);
    player->SetVolume(GetAudioClipVolum(audioPath));
    player->SetLoop(info->m_Loop);
  }
  if (std::find(m_clipInfoList.begin(), m_clipInfoList.end(), info) == m_clipInfoList.end()) {
    m_clipInfoList.push_back(info);
  }
  if (player) player->Play();
  return info;
}

void AudioMgr::CheckStorageList() {
  if (m_clipInfoList.empty()) return;
  const double now = engine::Time::time();
  for (const auto& info : m_clipInfoList) {
    // A clip of 1.5 seconds started at 10.0 is collected by the first Update at or after 11.5.
    // Looping entries stay until they are stopped or their loop flag is cleared.
    if (!info->m_Loop && now - info->m_StartTime >= info->m_ClipLength) {
      m_tempClipInfoList.push_back(info);
      m_rubbClipInfoList.push_back(info);
    }
  }
  // Erased in a second pass, since removing entries inside the loop above would invalidate its
  // iterators.
  for (const auto& info : m_rubbClipInfoList) std::erase(m_clipInfoList, info);
  m_rubbClipInfoList.clear();
}

// The owner must match exactly: -1 finds only sounds started without an owner, not those of any
// owner. Of several matches the one listed first is returned.
std::shared_ptr<AudioClipInfo> AudioMgr::GetAudioClipInfo(std::string_view strClipName, int ownerId) const {
  if (strClipName.empty()) return nullptr;
  for (const auto& info : m_clipInfoList)
    if (info->m_ClipPath == strClipName && info->m_ClipId == ownerId) return info;
  return nullptr;
}

void AudioMgr::PauseSoundClip(std::string_view fileName) {
  if (auto info = GetAudioClipInfo(fileName, -1); info && info->m_AudioSource) info->m_AudioSource->Pause();
}

void AudioMgr::ResumeSoundClip(std::string_view fileName, int ownerId) {
  if (auto info = GetAudioClipInfo(fileName, ownerId); info && info->m_AudioSource) info->m_AudioSource->UnPause();
}

void AudioMgr::StopSoundClip(std::string_view fileName, int ownerId) {
  auto info = GetAudioClipInfo(fileName, ownerId);
  if (!info) return;
  if (info->m_AudioSource) info->m_AudioSource->Stop();
  std::erase(m_clipInfoList, info);
  // Free for reuse at once, so an entry the caller still holds may soon describe another sound.
  m_tempClipInfoList.push_back(info);
}

void AudioMgr::StopLoopSoundClip(std::string_view fileName, int ownerId) {
  auto info = GetAudioClipInfo(fileName, ownerId);
  if (!info) return;
  // Clearing the flag is what lets CheckStorageList collect the entry; the player is not stopped
  // here.
  info->m_Loop = false;
  if (info->m_AudioSource) info->m_AudioSource->SetLoop(false);
}

void AudioMgr::PlayUiMusicClip(std::string_view fileName, float volume) {
  if (auto clip = LoadSound(fileName)) PlayUiMusicClip(clip, volume);
}

void AudioMgr::PlayUiMusicClip(std::string_view fileName, engine::Action function, float volume) {
  // There is one slot for the end function, so a new one replaces an earlier one without running
  // it.
  m_soundEndFunction = std::move(function);
  PlayUiMusicClip(fileName, volume);
}

void AudioMgr::PlayUiMusicClip(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  if (!clip || !m_soundSource) return;
  m_soundSource->SetClip(clip);
  m_soundSource->SetLoop(false);
  // This changes the shared player's own volume, which RestSoundSource later sets back to the
  // plain sound volume.
  m_soundSource->SetVolume(m_curSoundVolum * volume);
  m_soundSource->Play();
  const engine::Action reset = engine::Action::Bind<&AudioMgr::RestSoundSource>(this, "AudioMgr::RestSoundSource");
  // A reset still waiting from an earlier clip would otherwise cut this one short.
  CancelInvoke(reset);
  const float timeScale = engine::Time::timeScale();
  // A time scale above 1 lengthens the delay: a clip of 3 seconds at scale 2 waits 6. At 1 or
  // below the plain length is used.
  Invoke(reset, clip->length() * (timeScale > 1.0f ? timeScale : 1.0f));
}

void AudioMgr::RestSoundSource() {
  // The end function runs while the clip is still on the player; stopping the player and emptying
  // the slot follow.
  if (m_soundEndFunction) m_soundEndFunction();
  if (m_soundSource) {
    m_soundSource->Stop();
    m_soundSource->SetClip(nullptr);
  }
  m_soundEndFunction = {};
  if (m_soundSource) m_soundSource->SetVolume(m_curSoundVolum);
}

void AudioMgr::StopUiMusicClip(bool complete) {
  if (m_soundSource) m_soundSource->Stop();
  // Without this the waiting timer would run the reset a second time, possibly during a later
  // sound.
  CancelInvoke(engine::Action::Bind<&AudioMgr::RestSoundSource>(this));
  // The reset below runs the end function; without `complete` the sound ended early and
  // its end is not announced.
  if (!complete) m_soundEndFunction = {};
  RestSoundSource();
}

void AudioMgr::PlaySoundDelay(std::string_view path, float delayTime) {
  // Only one delayed sound waits at a time; a new request replaces the one before it.
  if (m_delayRoutine) StopRoutine(m_delayRoutine);
  m_delayRoutine = StartRoutine(PlaySoundAfter(std::string(path), delayTime));
}

// The path is an owned copy because the caller's view may be gone once the wait ends. The sound
// plays through the pool with owner -1, so PauseSoundClip can find it by path.
engine::Routine AudioMgr::PlaySoundAfter(std::string path, float delayTime) {
  co_await engine::WaitForSeconds(delayTime);
  PlayMusicClip(path, false, 1.0f, -1);
  m_delayRoutine = {};
}

}  // namespace tesmaru
