#pragma once
// Playback options of a video or feed advert, as the native ad manager hands them out.
namespace sdk {

struct VideoOption {
  enum class Use { RewardVideo, FullVideoOrFeed };
  Use use = Use::RewardVideo;
  bool muted = true;
  bool useExpress2IfCanForGDT = false;
};

}  // namespace sdk
