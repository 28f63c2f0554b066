// A bundle file as the game opens it from the data folder (where downloaded bundles
// override the packaged ones): opened from a file, every asset loaded, the manifest read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/tesmaru-fuzz-bundle-" + std::to_string(::getpid()) + ".asset";
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The manifest is JSON text on its own too.
  std::string error;
  (void)engine::BundleManifest::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);

  std::shared_ptr<engine::Bundle> bundle = engine::Bundle::Open(path);
  if (bundle) {
    for (const std::string& name : bundle->GetAllAssetNames()) {
      if (bundle->TypeOf(name) == engine::AssetType::Audio) continue;  // decoded by the audio device's library
      (void)bundle->Load(name);
    }
    bundle->Close(true);
  }
  ::unlink(path.c_str());
  return 0;
}
