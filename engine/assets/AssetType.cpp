/*
 * Converts asset kinds to catalog names and back by searching one shared table, so both directions
 * agree.
 */
#include "engine/assets/AssetType.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A new AssetType needs a row here and a larger array size; without a row its name is "unknown",
// which does not parse back.
constexpr std::array<std::pair<AssetType, std::string_view>, 7> kNames{{
    {AssetType::Template, "template"},
    {AssetType::Texture, "texture"},
    {AssetType::Atlas, "atlas"},
    {AssetType::Font, "font"},
    {AssetType::Audio, "audio"},
    {AssetType::Text, "text"},
    {AssetType::Manifest, "manifest"},
}};
}  // namespace

std::string_view AssetTypeName(AssetType type) {
  for (const auto& [t, name] : kNames) {
    if (t == type) return name;
  }
  return "unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
  for (const auto& [t, n] : kNames) {
    // The match is exact and case-sensitive: "Texture" gives no type.
    if (n == name) return t;
  }
  return std::nullopt;
}

}  // namespace engine
