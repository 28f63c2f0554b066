#pragma once
// One listener event the stand-in ad SDK delivered, as AdSdkControl records it.
#include <string>

#include "sdk/ads/AdKind.h"

namespace sdk {

struct AdEvent {
  AdKind kind;
  std::string codeId;
  std::string name;  // the listener method, e.g. "OnRewardVideoAdCached"
};

}  // namespace sdk
