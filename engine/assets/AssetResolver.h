#pragma once
// How a template finds the assets its fields name: the game's loader supplies the lookups
// (through its bundle table). Without an asset lookup, asset fields report an error;
// without an atlas lookup, atlases come from the late-bound atlas requests
// (SpriteAtlasRequests).
#include <functional>
#include <memory>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/SpriteAtlasAsset.h"

namespace engine {

struct AssetResolver {
  // The asset at an asset path ("UI/View/MainView/FrameIcon"), or none.
  std::function<std::shared_ptr<Asset>(std::string_view assetPath)> asset;
  // The sprite atlas with a tag (the part before '|' of "atlas|sprite"), or none.
  std::function<std::shared_ptr<SpriteAtlasAsset>(std::string_view tag)> atlas;
};

}  // namespace engine
