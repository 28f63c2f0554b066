/*
 * Plays clips through SDL_mixer, with each voice id tied to one mixer channel. m_voices looks up
 * by id, m_channelVoice by channel, and both are changed together as voices start and end.
 * m_chunks caches decoded sound by clip id, so replaying a clip does not decode it again. Update
 * has to run regularly: it forgets voices that played out and then frees chunks whose clip is
 * gone.
 */
#include "engine/audio/mixer/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 onto the mixer's 0..128 after clamping, so 0.5 becomes 64.
int ToMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string* error) {
  // Held by a unique_ptr from the start, so each early return below runs the destructor, which
  // undoes the steps done so far.
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  backend->m_initedSdl = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("cannot open the audio device: ") + Mix_GetError();
    return nullptr;  // the destructor quits the subsystem
  }
  backend->m_channels = Mix_AllocateChannels(kInitialChannels);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  if (m_channels > 0) {
    // All channels are halted before their chunks are freed, so that none is still reading the
    // samples, and the chunks go before the device is closed.
    Mix_HaltChannel(-1);
    for (auto& [_, c] : m_chunks) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
  }
  Mix_Quit();
  if (m_initedSdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = m_chunks.find(clip->id());
  if (it != m_chunks.end()) return it->second.chunk;
  const auto& bytes = clip->bytes();
  // SDL reads straight from the clip's bytes here without copying. Mix_LoadWAV_RW decodes them
  // into the chunk's own memory and closes the reader (the 1), so the chunk does not need the
  // clip's bytes afterwards.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Error("cannot decode audio clip " + clip->name() + ": " + Mix_GetError());
    return nullptr;
  }
  m_chunks[clip->id()] = Chunk{chunk, clip};
  return chunk;
}

AudioBackend::VoiceId MixerAudioBackend::Play(const std::shared_ptr<AudioClip>& clip,
                                              float volume, bool loop) {
  if (!clip || clip->isUnloaded() || clip->bytes().empty()) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // With every channel busy the pool doubles, from 16 to 32 and so on up to 256; at that limit the
  // play call below fails and the result is 0.
  if (Mix_GroupAvailable(-1) == -1 && m_channels < kMaxChannels) {
    m_channels = Mix_AllocateChannels(std::min(kMaxChannels, m_channels * 2));
  }
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    Log::Warning(std::string("no free audio channel: ") + Mix_GetError());
    return 0;
  }
  // A channel that ended since the last update may be handed out again: its old voice
  // has ended.
  if (auto old = m_channelVoice.find(channel); old != m_channelVoice.end()) {
    // Dropping the old voice keeps its id from controlling the new sound on this channel. The
    // channel's own entry is simply overwritten further down.
    m_voices.erase(old->second);
  }
  Mix_Volume(channel, ToMixVolume(volume));
  VoiceId id = m_next++;
  // Skips 0 when the counter wraps, because 0 means no voice.
  if (m_next == 0) m_next = 1;
  // The start time is kept so that SetLoop can later work out how far into a pass the sound is.
  m_voices[id] = Voice{channel, clip->id(), clip->length(), SDL_GetTicks(), 0, 0, loop};
  m_channelVoice[channel] = id;
  return id;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? -1 : it->second.channel;
}

void MixerAudioBackend::Forget(VoiceId voice) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end()) return;
  m_channelVoice.erase(it->second.channel);
  m_voices.erase(it);
}

void MixerAudioBackend::Stop(VoiceId voice) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  Forget(voice);
}

void MixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end()) return;
  Voice& v = it->second;
  const bool isPaused = Mix_Paused(v.channel) != 0;
  // Acting only on a real change keeps a repeated pause from resetting pauseStart, which would
  // lose part of the paused time.
  if (paused && !isPaused) {
    Mix_Pause(v.channel);
    v.pauseStart = SDL_GetTicks();
  } else if (!paused && isPaused) {
    Mix_Resume(v.channel);
    v.pausedTicks += SDL_GetTicks() - v.pauseStart;
  }
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

void MixerAudioBackend::SetLoop(VoiceId voice, bool loop) {
  auto it = m_voices.find(voice);
  if (it == m_voices.end() || it->second.loop == loop) return;
  Voice& v = it->second;
  v.loop = loop;
  if (!loop) {
    // The mixer cannot change a playing channel's loop count; let it run to the end of the
    // pass it is in instead.
    const double played =
        (SDL_GetTicks() - v.startTicks - v.pausedTicks) / 1000.0;
    // The remainder gives the position within the current pass: 5.5 s played of a 2 s clip is 1.5
    // s in, leaving 500 ms.
    const double into = v.length > 0 ? std::fmod(played, static_cast<double>(v.length)) : 0.0;
    // At least 1 ms, because the mixer takes 0 as no expiry and the loop would go on.
    const int remainingMs = std::max(1, static_cast<int>(std::lround((v.length - into) * 1000.0)));
    Mix_ExpireChannel(v.channel, remainingMs);
  } else {
    // A negative time cancels an expiry set by an earlier switch-off.
    Mix_ExpireChannel(v.channel, -1);
  }
}

VoiceState MixerAudioBackend::State(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  // Mix_Playing also counts paused channels, so the pause is tested afterwards. A voice that
  // played out reports None even before Update forgets it.
  if (channel < 0 || !Mix_Playing(channel)) return VoiceState::None;
  return Mix_Paused(channel) ? VoiceState::Paused : VoiceState::Playing;
}

void MixerAudioBackend::Update(float) {
  // Ids are collected first because Forget erases from m_voices, which would break the loop over
  // it.
  std::vector<VoiceId> ended;
  for (const auto& [id, v] : m_voices) {
    if (!Mix_Playing(v.channel)) ended.push_back(id);
  }
  for (VoiceId id : ended) Forget(id);
  for (auto it = m_chunks.begin(); it != m_chunks.end();) {
    // The cache holds a weak reference, so it does not keep a clip alive by itself.
    auto clip = it->second.clip.lock();
    const bool gone = !clip || clip->isUnloaded();
    const bool inUse = std::any_of(m_voices.begin(), m_voices.end(), [&](const auto& v) {
      return v.second.clipId == it->first;
    });
    // A chunk still used by a voice stays, letting the sound finish after its clip is unloaded; a
    // later Update frees it. Ended voices were removed above, so they no longer hold chunks back.
    if (gone && !inUse) {
      Mix_FreeChunk(it->second.chunk);
      it = m_chunks.erase(it);
    } else {
      ++it;
    }
  }
}

int MixerAudioBackend::ActiveVoiceCount() const {
  int n = 0;
  // Asks the mixer instead of taking the map's size, which may include voices that ended since the
  // last Update.
  for (const auto& [_, v] : m_voices) n += Mix_Playing(v.channel) ? 1 : 0;
  return n;
}

}  // namespace engine
