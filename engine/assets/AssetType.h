#pragma once
// The kinds of asset a bundle can hold, with their names in the bundle catalog.
#include <optional>
#include <string_view>

namespace engine {

enum class AssetType { Template, Texture, Atlas, Font, Audio, Text, Manifest };

// "template", "texture", "atlas", "font", "audio", "text", "manifest".
std::string_view AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

}  // namespace engine
