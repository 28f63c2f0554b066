#pragma once
// Sprite loading for images from the sprite atlases under "Common/Atlas/", by atlas tag and
// sprite name, or by one "tag|sprite" path.
#include <memory>
#include <string_view>

#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/ui/Image.h"

namespace tesmaru {

class UGUIUtility {
 public:
  static constexpr std::string_view SpriteRes = "Common/Atlas/";

  // The atlas SpriteRes + tag from the bundles; none when there is no such atlas.
  static std::shared_ptr<engine::SpriteAtlasAsset> LoadAtlas(std::string_view tag);
  // Sets the image's sprite to the atlas's sprite `spriteName` (none when the atlas lacks
  // it). Without the atlas: logs "Error Atlas Tag : <tag>" and leaves the image as it is.
  static void LoadSprite(engine::Image* image, std::string_view tag, std::string_view spriteName);
  // `path` is "tag|sprite". A path without the '|' is logged and changes nothing.
  static void LoadSprite(engine::Image* image, std::string_view path);
};

}  // namespace tesmaru
