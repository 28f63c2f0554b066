#pragma once
// One caller waiting for an asynchronously opened bundle: the asset path it asked for, as
// given, and where the loaded object goes.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace tesmaru {

using AssetLoadCallback = std::function<void(std::shared_ptr<engine::Asset>)>;

struct CallBackAssetInfo {
  CallBackAssetInfo(std::string name, AssetLoadCallback loadRet)
      : callback(std::move(loadRet)), assetName(std::move(name)) {}

  AssetLoadCallback callback;
  std::string assetName;
};

}  // namespace tesmaru
