#pragma once
// A scratch packaged folder and data folder for the loader and audio tests, with helpers
// that write bundles (and the root bundle's manifest) through the engine's BundleWriter.
// The loader starts empty and is shut down again afterwards; the platform paths return to
// their defaults.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/BundleWriter.h"

namespace tesmaru::test {

// 16-bit mono PCM WAV of `frames` silent samples at `rate`.
inline std::vector<std::uint8_t> SilentWav(int rate, int frames) {
  std::vector<std::uint8_t> b;
  b.reserve(44 + static_cast<std::size_t>(frames) * 2);
  auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&b](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put32(36 + static_cast<std::uint32_t>(frames) * 2);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(static_cast<std::uint32_t>(frames) * 2);
  b.resize(b.size() + static_cast<std::size_t>(frames) * 2, 0);
  return b;
}

// A template of one named node with the given children (no components).
inline std::string TemplateJson(const std::string& name, const std::vector<std::string>& children = {}) {
  std::string json = R"({"format":1,"name":")" + name + R"(","children":[)";
  for (std::size_t i = 0; i < children.size(); ++i) json += (i ? "," : "") + (R"({"name":")" + children[i] + R"("})");
  return json + "]}";
}

class LoaderFolders {
 public:
  LoaderFolders()
      : m_root(std::filesystem::temp_directory_path() /
               ("tesmaru-loader-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++))) {
    std::filesystem::create_directories(content());
    std::filesystem::create_directories(data());
    UResources::Shutdown();
    UPlatform::instance().SetDataDir(data().string());
    UPlatform::instance().SetContentDir(content().string());
  }
  ~LoaderFolders() {
    UResources::Shutdown();
    UResources::SetRoutineHost(nullptr);
    UPlatform::instance().SetDataDir("");
    UPlatform::instance().SetContentDir("");
    std::filesystem::remove_all(m_root);
  }

  std::filesystem::path content() const { return m_root / "content"; }
  std::filesystem::path data() const { return m_root / "data"; }

  // Writes the bundle `bundlePath` (lower-case) under `folder` with text assets name → text.
  static void WriteTextBundle(const std::filesystem::path& folder, const std::string& bundlePath,
                              const std::map<std::string, std::string>& texts) {
    engine::BundleWriter writer(bundlePath);
    for (const auto& [name, text] : texts) ASSERT_TRUE(writer.AddAsset(name, engine::AssetType::Text, text));
    std::string error;
    ASSERT_TRUE(writer.Write((folder / bundlePath).string(), &error)) << error;
  }
  void WriteTextBundle(const std::string& bundlePath, const std::map<std::string, std::string>& texts) const {
    WriteTextBundle(content(), bundlePath, texts);
  }

  // Writes a bundle of assets of any kind (name → type, bytes) into the packaged folder.
  void WriteBundle(const std::string& bundlePath,
                   const std::vector<std::tuple<std::string, engine::AssetType, std::vector<std::uint8_t>>>& assets) const {
    engine::BundleWriter writer(bundlePath);
    for (const auto& [name, type, bytes] : assets) ASSERT_TRUE(writer.AddAsset(name, type, bytes));
    std::string error;
    ASSERT_TRUE(writer.Write((content() / bundlePath).string(), &error)) << error;
  }

  // Writes the root bundle with the manifest built from each bundle's direct dependencies.
  void WriteManifest(const std::map<std::string, std::vector<std::string>>& direct) const {
    std::string error;
    auto manifest = engine::BundleManifest::FromDirectDependencies(direct, &error);
    ASSERT_TRUE(manifest) << error;
    engine::BundleWriter writer("streamingassets");
    ASSERT_TRUE(writer.AddAsset(std::string(engine::BundleManifest::kAssetName), engine::AssetType::Manifest,
                                manifest->ToJson(), &error))
        << error;
    ASSERT_TRUE(writer.Write((content() / "streamingassets").string(), &error)) << error;
  }

 private:
  static inline int s_next = 0;
  std::filesystem::path m_root;
};

}  // namespace tesmaru::test
