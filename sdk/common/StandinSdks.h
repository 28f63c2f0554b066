#pragma once
// One place to start the stand-in SDKs and to steer them from a settings file. The
// launcher calls Start once the engine exists, and LoadSettingsFile for --sdk-config FILE:
//   {"ads": {...}, "taptap": {...}, "antiAddiction": {...}, "native": {...}}
// (docs/sdk-standins.md lists every key).
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace sdk {

class StandinSdks {
 public:
  // Keeps the stand-ins' files under `dataDir`, registers the native SDK's Java classes and
  // attaches the per-frame delivery (stand-in reports and native reports) to `engine`.
  static void Start(engine::Engine& engine, const std::string& dataDir);
  // Applies a settings file; on any error (unreadable, not JSON, unknown section or key,
  // wrong type) nothing is changed and `error` says what is wrong.
  static bool LoadSettingsFile(const std::string& path, std::string& error);
  static bool ApplySettings(const nlohmann::json& settings, std::string& error);
  // Every stand-in back to its first state and every control to its defaults (tests).
  static void ResetAll();
};

}  // namespace sdk
