/*
 * Turns a zip archive with a JSON catalog into named assets that are decoded on first request and
 * then cached. Opening from a file and from memory meet in FromArchive, which validates the whole
 * catalog before a caller sees a bundle. Load looks in the cache, then the catalog, then has
 * Decode read the archive. Opened bundles also enter a process-wide list of weak pointers, through
 * which the unused-asset step reaches those still alive.
 */
#include "engine/assets/Bundle.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/BundleManifest.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/json/BoundedJson.h"

namespace engine {

namespace {
// Weak pointers, so being listed does not keep a bundle alive. Expired ones are pruned whenever a
// bundle is opened and whenever unused assets are dropped. The local static is built on first use,
// so it does not depend on static initialization order.
std::vector<std::weak_ptr<Bundle>>& OpenBundles() {
  static std::vector<std::weak_ptr<Bundle>> bundles;
  return bundles;
}
}  // namespace

// Defined here because destroying m_archive needs the complete ZipArchive type, which the header
// only forward-declares.
Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::Open(const std::string& filePath) {
  std::string error;
  auto bundle = OpenFile(filePath, &error);
  if (!bundle) Log::Error(error);
  return bundle;
}

std::shared_ptr<Bundle> Bundle::OpenFile(const std::string& filePath, std::string* error) {
  std::error_code ec;
  // The error_code overload does not throw. A directory, or a path whose status cannot be read,
  // counts as false and gets the same message as a missing file.
  if (!std::filesystem::is_regular_file(filePath, ec)) {
    if (error) *error = "cannot open bundle " + filePath + ": no such file";
    return nullptr;
  }
  // Entries are read from the file as they are loaded; the bundle holds only its catalog.
  std::string why;
  auto archive = ZipArchive::OpenFile(filePath, &why);
  if (!archive) {
    if (error) *error = "cannot open bundle " + filePath + ": " + why;
    return nullptr;
  }
  return FromArchive(std::move(archive), filePath, error);
}

std::shared_ptr<Bundle> Bundle::FromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                          std::string* error) {
  std::string why;
  auto archive = ZipArchive::FromBytes(std::move(bytes), &why);
  if (!archive) {
    if (error) *error = "cannot open bundle " + origin + ": " + why;
    return nullptr;
  }
  return FromArchive(std::move(archive), std::move(origin), error);
}

// All or nothing: one bad catalog entry fails the whole open. The bundle receives the archive and
// joins the open list only after the last check, so a rejected bundle is never visited by the
// unused-asset step.
std::shared_ptr<Bundle> Bundle::FromArchive(std::unique_ptr<ZipArchive> archive, std::string origin,
                                            std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Bundle> {
    if (error) *error = "cannot open bundle " + origin + ": " + why;
    return nullptr;
  };
  std::string why;
  auto catalogBytes = archive->Read("bundle.json", &why);
  if (!catalogBytes) return fail("no catalog (bundle.json)");
  bool tooDeep = false;
  auto catalog = ParseBoundedJson(
      std::string_view(reinterpret_cast<const char*>(catalogBytes->data()), catalogBytes->size()), &tooDeep);
  // Tested before is_discarded() so that excessive nesting gets its own message instead of "not
  // JSON".
  if (tooDeep) return fail("the catalog is nested too deeply");
  if (catalog.is_discarded() || !catalog.is_object()) return fail("the catalog is not JSON");
  if (!catalog.contains("format") || catalog["format"] != 1) return fail("format is not 1");
  if (!catalog.contains("assets") || !catalog["assets"].is_array()) {
    return fail("the catalog has no asset list");
  }
  // Plain `new`, since std::make_shared cannot reach the private constructor.
  std::shared_ptr<Bundle> bundle(new Bundle());
  bundle->m_origin = std::move(origin);
  if (catalog.contains("bundle") && catalog["bundle"].is_string()) {
    bundle->m_bundleName = catalog["bundle"].get<std::string>();
  }
  for (const auto& a : catalog["assets"]) {
    // Gives "" when the entry is not an object, the key is absent or the value is not a string, so
    // the emptiness tests below cover all three. is_object() has to come first: indexing a
    // non-object by key throws.
    auto str = [&](const char* key) {
      return a.is_object() && a.contains(key) && a[key].is_string() ? a[key].get<std::string>()
                                                                    : std::string();
    };
    const std::string name = str("name");
    const auto type = ParseAssetType(str("type"));
    // Text is only a filler that lets the entry be built before its type is checked; the !type
    // test below rejects the entry before it can be stored. A missing image is accepted here and
    // refused only for atlases.
    CatalogEntry entry{type.value_or(AssetType::Text), str("file"), str("image")};
    if (name.empty() || !type || entry.file.empty() ||
        (*type == AssetType::Atlas && entry.image.empty())) {
      return fail("bad catalog entry " + a.dump());
    }
    // emplace leaves an existing entry alone and reports false, which is how a repeated name is
    // noticed.
    if (!bundle->m_catalog.emplace(name, std::move(entry)).second) {
      return fail("asset \"" + name + "\" listed twice");
    }
  }
  bundle->m_archive = std::move(archive);
  auto& open = OpenBundles();
  // Pruning on each open keeps the list from growing as bundles come and go.
  std::erase_if(open, [](const std::weak_ptr<Bundle>& b) { return b.expired(); });
  open.push_back(bundle);
  return bundle;
}

bool Bundle::Contains(std::string_view assetName) const {
  return m_catalog.find(assetName) != m_catalog.end();
}

// Like Contains, this reads only the catalog, which Close leaves in place, so it still answers for
// a closed bundle.
std::optional<AssetType> Bundle::TypeOf(std::string_view assetName) const {
  auto it = m_catalog.find(assetName);
  if (it == m_catalog.end()) return std::nullopt;
  return it->second.type;
}

// Names come out in sorted order, the order of the map's keys.
std::vector<std::string> Bundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& [name, _] : m_catalog) names.push_back(name);
  return names;
}

// Reads and decodes one entry without touching the cache, which is Load's job. A null result means
// failure, with the reason left in `error`.
std::shared_ptr<Asset> Bundle::Decode(const std::string& name, const CatalogEntry& entry,
                                      std::string* error) const {
  // Getting no slice is not a failure: control falls through to Read, and the Font case in the
  // switch builds the same asset from the bytes in memory.
  if (entry.type == AssetType::Font) {
    // A font stored uncompressed is read where it lies in the file: nothing to inflate or
    // copy, and only what its glyphs need is ever read.
    if (auto slice = m_archive->StoredSlice(entry.file)) {
      auto font = std::make_shared<Font>(std::move(slice), name);
      if (!font->valid()) {
        if (error) *error = "not a readable font";
        return nullptr;
      }
      return std::make_shared<FontAsset>(name, std::move(font));
    }
  }
  auto bytes = m_archive->Read(entry.file, error);
  if (!bytes) return nullptr;
  // The view points into `bytes`, so it must not be used after they are moved. The cases that move
  // the bytes do not call it, and those that call it do not move them.
  auto text = [&] {
    return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  };
  switch (entry.type) {
    case AssetType::Text:
      return std::make_shared<TextAsset>(name, std::move(*bytes));
    case AssetType::Template:
      return TemplateAsset::Parse(name, text(), error);
    // The catalog name is not passed on, so a manifest keeps its default name, kAssetName.
    case AssetType::Manifest:
      return BundleManifest::Parse(text(), error);
    case AssetType::Audio:
      return AudioClip::FromBytes(name, std::move(*bytes), error);
    case AssetType::Texture: {
      auto texture = Texture::FromPngDeferred(std::move(*bytes), error);
      if (!texture) return nullptr;
      texture->name = name;
      return std::make_shared<TextureAsset>(name, std::move(texture));
    }
    case AssetType::Font: {
      auto font = std::make_shared<Font>(std::move(*bytes), name);
      if (!font->valid()) {
        if (error) *error = "not a readable font";
        return nullptr;
      }
      return std::make_shared<FontAsset>(name, std::move(font));
    }
    // The only type made of two entries: `file` holds the sprite list and `image` the picture.
    // Failing to read either one fails the asset.
    case AssetType::Atlas: {
      auto image = m_archive->Read(entry.image, error);
      if (!image) return nullptr;
      return SpriteAtlasAsset::Parse(name, text(), *image, error);
    }
  }
  return nullptr;
}

// A failed decode is not cached, so asking again repeats the attempt and logs again. A closed
// bundle or an unknown name returns null without a log line.
std::shared_ptr<Asset> Bundle::Load(std::string_view assetName) {
  if (!m_archive) return nullptr;
  if (auto it = m_loaded.find(assetName); it != m_loaded.end()) return it->second;
  auto entry = m_catalog.find(assetName);
  if (entry == m_catalog.end()) return nullptr;
  std::string error;
  auto asset = Decode(entry->first, entry->second, &error);
  if (!asset) {
    Log::Error("bundle " + m_origin + ": cannot load \"" + entry->first + "\": " + error);
    return nullptr;
  }
  // Keyed by the catalog's own string, so later calls return this same object until it is dropped
  // or the bundle is closed.
  m_loaded.emplace(entry->first, asset);
  return asset;
}

// Unloading has to come before the clear, which forgets the assets and may release their last
// reference. A second call finds an empty cache and no archive and does nothing.
void Bundle::Close(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    for (auto& [_, asset] : m_loaded) asset->Unload();
  }
  m_loaded.clear();
  m_archive.reset();
}

int Bundle::DropUnusedAssets() {
  int dropped = 0;
  for (auto it = m_loaded.begin(); it != m_loaded.end();) {
    // A count of 1 is the cache's own reference. An asset with one outside holder has a count of 2
    // and stays; once that holder lets go, the next pass drops it.
    if (it->second.use_count() == 1) {
      it = m_loaded.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

int Bundle::DropUnusedAssetsOfOpenBundles() {
  int dropped = 0;
  auto& open = OpenBundles();
  std::erase_if(open, [](const std::weak_ptr<Bundle>& b) { return b.expired(); });
  for (const auto& weak : open) {
    // The locked pointer keeps the bundle alive while its cache is being walked.
    if (auto bundle = weak.lock()) dropped += bundle->DropUnusedAssets();
  }
  return dropped;
}

int Bundle::InstallUnusedAssetsHandler() {
  return SceneManager::AddUnloadUnusedAssetsHandler([] { DropUnusedAssetsOfOpenBundles(); });
}

}  // namespace engine
