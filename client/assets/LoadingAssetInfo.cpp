/*
 * Gives each waiting caller its own object once the bundle has opened or failed.
 */
#include "client/assets/LoadingAssetInfo.h"

#include "client/assets/UResources.h"

namespace tesmaru {

void LoadingAssetInfo::Finish(const std::shared_ptr<engine::Bundle>& bundle) {
  for (const CallBackAssetInfo& info : callbackAssetInfoList) {
    std::shared_ptr<engine::Asset> asset =
        bundle ? UResources::LoadObject(*bundle, info.assetName) : UResources::MakePlaceholder();
    // A callback must not add to this list, since growing it would invalidate the running loop.
    if (info.callback) info.callback(std::move(asset));
  }
}

}  // namespace tesmaru
