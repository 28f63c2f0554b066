/*
 * Fetches a text asset and returns its bytes; nullopt means no asset, while an empty asset gives
 * an empty vector.
 */
#include "client/assets/BundleTextAssetProvider.h"

#include "client/assets/UResources.h"
#include "engine/assets/TextAsset.h"

namespace tesmaru {

std::optional<std::vector<std::uint8_t>> BundleTextAssetProvider::LoadBytes(std::string_view assetPath) {
  auto text = UResources::LoadFromAB<engine::TextAsset>(assetPath);
  if (!text) return std::nullopt;
  return text->bytes();
}

}  // namespace tesmaru
