#pragma once
// Every asset path the client asks the loader for, in one list, so that the content checks
// can prove each one is in the packaged bundles. The entries read the constants the
// requesting code uses; where the code builds a path (atlases, scenes) it builds it here.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetType.h"

namespace tesmaru {

class RequestedAssets {
 public:
  struct Entry {
    std::string path;
    engine::AssetType type;
    std::string requester;  // who asks for it, for failure messages
  };

  static constexpr std::string_view kAtlasRoot = "Common/Atlas/";
  static constexpr std::string_view kSceneRoot = "Scenes/";

  // The sprite atlas a template's "tag|sprite" reference is served from.
  static std::string AtlasPath(std::string_view tag);
  // The template a scene of that name is built from: "Scenes/<name>/<name>".
  static std::string ScenePath(std::string_view sceneName);
  // The scenes built from templates (every scene but the first, which is made in code).
  static std::vector<std::string_view> TemplateScenes();

  // Every fixed path the code requests. Atlases follow from the templates' sprite
  // references, and button sounds from the templates' fields, so the checks derive those.
  static std::vector<Entry> All();
};

}  // namespace tesmaru
