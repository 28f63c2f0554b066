#pragma once
// How an advert ended, as the ad orchestrator reports it to the caller; also the first
// payload element of the end-of-ad messages and of "Msg.GlobalMsg.kPreloadAdMsg".
#include <string_view>

namespace tesmaru {

enum class AdCompleteType : int {
  ACT_COMPLETE = 0,  // the video played to its end
  ACT_SKIP = 1,      // the viewer skipped a full-screen video
  ACT_FAILED = 2,    // loading, rendering, showing or playing failed
  ACT_CLOSE = 3,     // closed before any other outcome; also the answer when the SDK is not set up
};

constexpr std::string_view AdCompleteTypeName(AdCompleteType type) {
  switch (type) {
    case AdCompleteType::ACT_COMPLETE: return "ACT_COMPLETE";
    case AdCompleteType::ACT_SKIP: return "ACT_SKIP";
    case AdCompleteType::ACT_FAILED: return "ACT_FAILED";
    case AdCompleteType::ACT_CLOSE: return "ACT_CLOSE";
  }
  return "";
}

}  // namespace tesmaru
