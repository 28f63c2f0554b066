/*
 * Puts a sprite on an image by loading the atlas for a tag and then asking that atlas for the
 * sprite. The single-path overload only splits its text and hands both parts to the other one.
 */
#include "client/util/UGUIUtility.h"

#include <string>

#include "client/assets/UResources.h"
#include "client/config/Config.h"
#include "engine/core/Log.h"

namespace tesmaru {

std::shared_ptr<engine::SpriteAtlasAsset> UGUIUtility::LoadAtlas(std::string_view tag) {
  return UResources::LoadFromAB<engine::SpriteAtlasAsset>(std::string(SpriteRes) + std::string(tag));
}

void UGUIUtility::LoadSprite(engine::Image* image, std::string_view tag, std::string_view spriteName) {
  std::shared_ptr<engine::SpriteAtlasAsset> atlas = LoadAtlas(tag);
  // Tested before `image`, so a bad tag is logged even when there is no image to fill.
  if (!atlas) {
    engine::Log::Error("Error Atlas Tag : " + std::string(tag));
    return;
  }
  if (image) image->sprite = atlas->GetSprite(spriteName);
}

void UGUIUtility::LoadSprite(engine::Image* image, std::string_view path) {
  const auto bar = path.find(Config::kSlash);
  if (bar == std::string_view::npos) {
    // Splitting such a path would leave no sprite name to look up.
    engine::Log::Error("Error Sprite Path : " + std::string(path));
    return;
  }
  // Only the first separator splits: "a|b|c" gives the tag "a" and the sprite name "b|c".
  LoadSprite(image, path.substr(0, bar), path.substr(bar + 1));
}

}  // namespace tesmaru
