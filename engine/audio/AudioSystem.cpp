/*
 * Owns the single running audio backend and counts its changes, so that players can tell when
 * their voice ids have gone stale. Both Start overloads end in the one taking a backend, which
 * must not be null because it is dereferenced at once. backend() fills an empty slot with the null
 * backend, whereas Update leaves it empty.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/app/Engine.h"
#include "engine/audio/mixer/MixerAudioBackend.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Starts at 1 while a new player holds 0, so a player's first check always finds a mismatch.
std::uint64_t s_generation = 1;
std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}
}  // namespace

AudioBackend& AudioSystem::Start(Mode mode) {
  // The old backend goes first: two mixer backends must not share the device.
  Shutdown();
  if (mode == Mode::Device) {
    std::string error;
    if (auto mixer = MixerAudioBackend::Open(&error)) return Start(std::move(mixer));
    Log::Warning("audio: " + error + "; playing without sound");
  }
  return Start(std::make_unique<NullAudioBackend>());
}

AudioBackend& AudioSystem::Start(std::unique_ptr<AudioBackend> backend) {
  Current() = std::move(backend);
  ++s_generation;
  Log::Info("audio backend: " + std::string(Current()->name()));
  return *Current();
}

void AudioSystem::Shutdown() {
  if (!Current()) return;
  Current().reset();
  // Counted here too, so ids go stale even before another backend starts.
  ++s_generation;
}

std::uint64_t AudioSystem::generation() { return s_generation; }

AudioBackend& AudioSystem::backend() {
  if (!Current()) {
    Current() = std::make_unique<NullAudioBackend>();
    ++s_generation;
  }
  return *Current();
}

bool AudioSystem::started() { return Current() != nullptr; }

void AudioSystem::Update(float realDeltaSeconds) {
  if (Current()) Current()->Update(realDeltaSeconds);
}

int AudioSystem::Install(Engine& engine) {
  return engine.AddSystem(FramePhase::Update,
                          [] { Update(static_cast<float>(Time::unscaledDeltaTime())); });
}

}  // namespace engine
