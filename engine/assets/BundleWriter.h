#pragma once
// Writes a bundle file deterministically: the same assets give the same bytes (entries
// sorted by name, fixed timestamps and attributes, fixed compression per type). Used by the
// content tool and by tests that need bundles.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"

namespace engine {

class BundleWriter {
 public:
  // `bundlePath` is the lower-case bundle path recorded in the catalog
  // ("ui/view/mainview.asset", or "streamingassets" for the root bundle).
  explicit BundleWriter(std::string bundlePath);

  // Adds an asset of any type but Atlas. Checks the bytes look like the type (PNG, WAV/Ogg
  // magic, JSON that parses); false with `error` set when they don't, when the name is
  // empty or has a '/', or when an asset of that name was added already.
  bool AddAsset(const std::string& name, AssetType type, std::vector<std::uint8_t> bytes,
                std::string* error = nullptr);
  bool AddAsset(const std::string& name, AssetType type, std::string_view bytes,
                std::string* error = nullptr);
  // A sprite atlas: its rectangles as JSON and the PNG they cut.
  bool AddAtlas(const std::string& name, std::string_view spritesJson,
                std::vector<std::uint8_t> png, std::string* error = nullptr);

  // Writes the bundle to `filePath` (creating missing folders) through a temporary file
  // renamed into place.
  bool Write(const std::string& filePath, std::string* error = nullptr) const;
  // The bundle's bytes, exactly as Write would store them.
  std::vector<std::uint8_t> WriteToMemory(std::string* error = nullptr) const;

  std::size_t assetCount() const { return m_assets.size(); }

 private:
  struct Entry {
    AssetType type;
    std::string file;
    std::string image;
  };
  bool Accept(const std::string& name, std::string* error) const;
  bool WriteZip(const std::string& path, std::string* error) const;

  std::string m_bundlePath;
  std::map<std::string, Entry> m_assets;
  std::map<std::string, std::vector<std::uint8_t>> m_files;
};

}  // namespace engine
