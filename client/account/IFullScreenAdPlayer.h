#pragma once
// What the full-screen placement rule needs from the ad layer: play one full-screen video
// and report its end (whatever the outcome) exactly once. The ad orchestrator implements
// it and installs itself with UserInfoManager::SetFullScreenAdPlayer.
#include <functional>
#include <string>

namespace tesmaru {

class IFullScreenAdPlayer {
 public:
  virtual ~IFullScreenAdPlayer() = default;
  // `directShow`: show the cached video (it is ready) rather than load one now.
  // `codeId`: the full-screen ad-unit id.
  virtual void PlayFullScreenVideo(bool directShow, const std::string& codeId, std::function<void()> onEnded) = 0;
};

}  // namespace tesmaru
