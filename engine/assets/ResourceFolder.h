#pragma once
// The built-in resources: loose asset files in a folder, laid out by asset path, loaded
// without any bundle (UI/View/X/Y is the file <root>/UI/View/X/Y plus the extension of its
// type). Loaded assets are cached by path.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace engine {

class ResourceFolder {
 public:
  explicit ResourceFolder(std::string root);

  // Tries, in order: <path>.atlas.json with <path>.png (atlas), .json (template), .png
  // (texture), .ttf / .otf (font), .wav / .ogg (audio), .bytes / .txt (text). None when no
  // file exists (silently), when the path leaves the folder ("..", absolute) or when the
  // file cannot be decoded (with an error logged).
  std::shared_ptr<Asset> Load(std::string_view assetPath);
  template <typename T>
  std::shared_ptr<T> Load(std::string_view assetPath) {
    return std::dynamic_pointer_cast<T>(Load(assetPath));
  }

  void Clear() { m_cache.clear(); }
  const std::string& root() const { return m_root; }

 private:
  std::string m_root;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_cache;
};

}  // namespace engine
