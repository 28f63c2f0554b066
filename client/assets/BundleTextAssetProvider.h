#pragma once
// The config tables' text assets read from the bundles through UResources
// ("Chinese/Config/phrase" comes from chinese/config.asset).
#include "client/config/ITextAssetProvider.h"

namespace tesmaru {

class BundleTextAssetProvider : public ITextAssetProvider {
 public:
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view assetPath) override;
};

}  // namespace tesmaru
