#pragma once
// The process's one sound output, chosen once at start: the mixer backend when there is
// an audio device and the run is not headless, the null backend otherwise. Players reach
// it through backend(); the frame loop calls Update once per frame.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Engine;

class AudioSystem {
 public:
  enum class Mode { Device, Headless };

  // Picks and starts the backend. Device mode falls back to the null backend (with a
  // warning) when no device can be opened. A second call replaces the first backend.
  static AudioBackend& Start(Mode mode);
  // Starts with a given backend (tests).
  static AudioBackend& Start(std::unique_ptr<AudioBackend> backend);
  static void Shutdown();
  // The running backend; starts the null backend if nothing was started.
  static AudioBackend& backend();
  static bool started();
  // Changes whenever the backend is started or shut down: voice ids of another generation
  // mean nothing to the running backend.
  static std::uint64_t generation();
  static void Update(float realDeltaSeconds);
  // Plugs Update(Time::unscaledDeltaTime()) into the engine's Update phase; returns the
  // system id.
  static int Install(Engine& engine);
};

}  // namespace engine
