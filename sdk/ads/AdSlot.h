#pragma once
// An ad-unit description: what a load asks the SDK for. Fields a kind does not use are
// ignored; the stand-in keeps the description with the loaded ad so tests can read back
// what the game asked for.
#include <optional>
#include <string>

#include "sdk/ads/NetworkNativeOptions.h"
#include "sdk/ads/VideoOption.h"

namespace sdk {

struct AdSlot {
  enum class SplashButtonType { FullScreen, DownloadBar };
  enum class DownloadType { NoPopup, Popup };

  std::string codeId;
  int imageAcceptedWidth = 0;
  int imageAcceptedHeight = 0;
  std::string rewardName;
  int rewardAmount = 0;
  std::string userId;
  std::string mediaExtra;
  // Prefer express (template-rendered) adverts.
  bool preferExpress = true;
  std::optional<VideoOption> videoOption;
  std::optional<NetworkNativeOptions> networkNativeOptions;
  float expressViewWidth = 0.0f;
  float expressViewHeight = 0.0f;
  int adCount = 1;
  SplashButtonType splashButtonType = SplashButtonType::FullScreen;
  DownloadType downloadType = DownloadType::NoPopup;
  // Seconds between banner refreshes; 0 keeps one banner.
  int bannerRefreshInterval = 0;
};

}  // namespace sdk
