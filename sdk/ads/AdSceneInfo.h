#pragma once
// Extra scene information passed when a rewarded video is shown.
namespace sdk {

struct AdSceneInfo {
  static constexpr int kGameFinishRewards = 10;
  int sceneType = 0;
};

}  // namespace sdk
