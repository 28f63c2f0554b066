/*
 * Turns an asset path into a loaded asset by probing for loose files under a root folder. A path
 * is looked up in the cache, then checked for segments that would leave the folder, then tried
 * against a fixed order of extensions, where the first file present picks the decoder. Successes
 * stay cached until the cache is cleared; failures are not remembered, so a later call looks at
 * the disk again.
 */
#include "engine/assets/ResourceFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/assets/FontAsset.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// An empty file gives an empty vector, not none, so it still counts as found. The error_code
// overload turns a failed lookup into false instead of an exception, and a directory of that name
// is passed over.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Splits the path at '/' and stops at the first bad segment: "UI/../x" fails at "..". "UI/" fails
// too: after the slash start is 3, equal to the size, and the <= lets the loop see the empty last
// segment.
bool StaysInside(std::string_view assetPath) {
  if (assetPath.empty() || assetPath.front() == '/' || assetPath.find('\\') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= assetPath.size()) {
    const auto slash = assetPath.find('/', start);
    const auto segment = assetPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// A view into the vector's bytes, so the vector must outlive the parse that reads it.
std::string_view AsText(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

ResourceFolder::ResourceFolder(std::string root) : m_root(std::move(root)) {}

std::shared_ptr<Asset> ResourceFolder::Load(std::string_view assetPath) {
  // Only paths that passed StaysInside are inserted below, so a hit needs no second check.
  if (auto it = m_cache.find(assetPath); it != m_cache.end()) return it->second;
  if (!StaysInside(assetPath)) {
    Log::Error("resources: refused asset path \"" + std::string(assetPath) + "\"");
    return nullptr;
  }
  const fs::path base = fs::path(m_root) / std::string(assetPath);
  const std::string name = base.filename().string();
  // Appended as text: replacing the extension would turn "icon.v2" into "icon.png".
  auto with = [&](const char* ext) { return fs::path(base.string() + ext); };
  // The first of the files that exists.
  auto either = [&](const char* a, const char* b) {
    auto bytes = ReadFile(with(a));
    return bytes ? bytes : ReadFile(with(b));
  };

  std::shared_ptr<Asset> asset;
  std::string error;
  bool found = true;
  // The atlas comes first because its .png would otherwise load as a plain texture. The first file
  // found settles the type: a broken X.json is an error even when X.png exists.
  if (auto json = ReadFile(with(".atlas.json"))) {
    auto png = ReadFile(with(".png"));
    if (!png) {
      error = "atlas \"" + name + "\" has no image " + with(".png").string();
    } else {
      asset = SpriteAtlasAsset::Parse(name, AsText(*json), *png, &error);
    }
  } else if (auto tpl = ReadFile(with(".json"))) {
    asset = TemplateAsset::Parse(name, AsText(*tpl), &error);
  } else if (auto png = ReadFile(with(".png"))) {
    if (auto texture = Texture::FromPng(*png, &error)) {
      texture->name = name;
      asset = std::make_shared<TextureAsset>(name, std::move(texture));
    }
  } else if (auto ttf = either(".ttf", ".otf")) {
    auto font = std::make_shared<Font>(std::move(*ttf), name);
    if (font->valid()) {
      asset = std::make_shared<FontAsset>(name, std::move(font));
    } else {
      error = "not a readable font";
    }
  } else if (auto sound = either(".wav", ".ogg")) {
    asset = AudioClip::FromBytes(name, std::move(*sound), &error);
  } else if (auto text = either(".bytes", ".txt")) {
    asset = std::make_shared<TextAsset>(name, std::move(*text));
  } else {
    found = false;
  }
  if (!asset) {
    if (found) Log::Error("resources: cannot load \"" + std::string(assetPath) + "\": " + error);
    return nullptr;
  }
  m_cache.emplace(std::string(assetPath), asset);
  return asset;
}

}  // namespace engine
