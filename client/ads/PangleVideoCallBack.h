#pragma once
// The caller's callback of a rewarded or full-screen video: the outcome and, for rewarded
// videos, the ad source id the listener attached to its end message (empty otherwise).
#include <functional>
#include <string>

#include "client/ads/AdCompleteType.h"

namespace tesmaru {

using PangleVideoCallBack = std::function<void(AdCompleteType curType, const std::string& message)>;

}  // namespace tesmaru
