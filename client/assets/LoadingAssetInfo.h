#pragma once
// A bundle whose asynchronous opening is under way, with every caller waiting for it in
// the order they asked.
#include <memory>
#include <string>
#include <vector>

#include "client/assets/CallBackAssetInfo.h"
#include "engine/assets/Bundle.h"

namespace tesmaru {

class LoadingAssetInfo {
 public:
  // `bundlePath` is the lower-case bundle path being opened.
  explicit LoadingAssetInfo(std::string bundlePath) : name(std::move(bundlePath)) {}

  void AddCallBackAssetInfo(CallBackAssetInfo info) { callbackAssetInfoList.push_back(std::move(info)); }
  // Calls every waiting callback in order: with its own asset from `bundle` (none when the
  // bundle lacks it), or, without a bundle, with an empty placeholder template.
  void Finish(const std::shared_ptr<engine::Bundle>& bundle);

  std::string name;
  std::vector<CallBackAssetInfo> callbackAssetInfoList;
};

}  // namespace tesmaru
