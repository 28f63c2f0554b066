#pragma once
// Where the config tables read their text assets from, by asset path
// ("Chinese/Config/phrase"). The asset-bundle loader provides the game's; tests and tools
// use a directory.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tesmaru {

class ITextAssetProvider {
 public:
  virtual ~ITextAssetProvider() = default;
  // The asset's bytes, or none when there is no such asset.
  virtual std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view assetPath) = 0;
};

}  // namespace tesmaru
