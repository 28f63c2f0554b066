#pragma once
// An open asset bundle: its catalog, and the assets loaded from it so far (loading a name
// twice gives the same object). See docs/bundle-format.md.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class ZipArchive;

class Bundle {
 public:
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  // Opens a bundle file synchronously; none, with the reason logged as an error, when the
  // file is missing, not a zip archive or has a bad catalog.
  // Entries are read from the file when loaded (fonts stored uncompressed are read from it
  // in place, glyph by glyph), so an open bundle holds its catalog, not its bytes.
  static std::shared_ptr<Bundle> Open(const std::string& filePath);
  // The same without logging: none with the reason in `error`.
  static std::shared_ptr<Bundle> OpenFile(const std::string& filePath, std::string* error);
  // Opens a bundle from bytes already read; `origin` names it in messages.
  static std::shared_ptr<Bundle> FromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                           std::string* error = nullptr);

  // The file (or origin) it was opened from, and the bundle path its catalog records.
  const std::string& origin() const { return m_origin; }
  const std::string& bundleName() const { return m_bundleName; }

  bool Contains(std::string_view assetName) const;
  std::optional<AssetType> TypeOf(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;

  // The named asset, whatever its type; none when the bundle is closed or holds no such
  // asset (silently), or when its data cannot be decoded (with an error logged).
  std::shared_ptr<Asset> Load(std::string_view assetName);
  template <typename T>
  std::shared_ptr<T> Load(std::string_view assetName) {
    return std::dynamic_pointer_cast<T>(Load(assetName));
  }

  // Closes the archive. With `unloadAllLoadedObjects` every asset loaded from it is
  // unloaded too; without, they stay usable for as long as someone holds them.
  void Close(bool unloadAllLoadedObjects);
  bool isClosed() const { return m_archive == nullptr; }

  // Forgets cached assets that nobody else holds any more (a later Load decodes them
  // again); returns how many. The engine's "unload unused assets" step runs it over every
  // open bundle once InstallUnusedAssetsHandler has registered it with the running world
  // (it returns the handler's id).
  int DropUnusedAssets();
  static int DropUnusedAssetsOfOpenBundles();
  static int InstallUnusedAssetsHandler();

 private:
  Bundle() = default;
  struct CatalogEntry {
    AssetType type;
    std::string file;
    std::string image;
  };
  static std::shared_ptr<Bundle> FromArchive(std::unique_ptr<ZipArchive> archive, std::string origin,
                                             std::string* error);
  std::shared_ptr<Asset> Decode(const std::string& name, const CatalogEntry& entry,
                                std::string* error) const;

  std::string m_origin;
  std::string m_bundleName;
  std::unique_ptr<ZipArchive> m_archive;
  std::map<std::string, CatalogEntry, std::less<>> m_catalog;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_loaded;
};

}  // namespace engine
