#pragma once
// The rewarded-video claim shared by the level-passed view and the lucky wheel: ask the
// server to open a video (it answers with the video key and the ad unit), play that
// rewarded video with the screen locked, report its end, and hand the coins granted to
// the view. What differs per view is in Options: the opening endpoint, an extra step on the
// opening answer, and what showing the reward means. The coins always come from the server.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "client/ads/AdCompleteType.h"

namespace tesmaru {

class ProtocolBase;

class RewardClaim {
 public:
  struct Options {
    // Endpoint path below the game URL of the opening request; it carries only "token".
    std::string openPath = "ad/startVideo";
    // Name of the opening handler in the log line written when no video comes back.
    std::string openHandlerName = "RequestPlayAdResultHander";
    // Runs on an accepted opening answer, after "videoKey" is stored and before the
    // video is looked for (the wheel reads "luckTime" here).
    std::function<void(const nlohmann::json& answer)> onOpened;
    // Shows the reward: the claim answer's "addMoney".
    std::function<void(int addMoney)> onClaimed;
  };

  RewardClaim();
  explicit RewardClaim(Options options);
  // A request still in flight keeps no way back to a claim that is gone.
  ~RewardClaim();
  RewardClaim(const RewardClaim&) = delete;
  RewardClaim& operator=(const RewardClaim&) = delete;

  const Options& options() const { return m_options; }

  // Sends the opening request.
  void RequestOpen();
  void RequestOpenResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  // The rewarded video's outcome: releases the lock, and claims unless the video failed.
  void OnAdShowCallBack(AdCompleteType curType, const std::string& message);
  // Sends ad/videoComplete with the keys of the last opening answer.
  void RequestCloseAd(const std::string& clientAdId, const std::string& clientTime);
  void RequestCloseAdResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  // The tip "获得储钱罐金币: <n>" for a positive amount; nothing otherwise.
  static void ShowSavingPotMoneyTips(int addSavingMoney);

 private:
  Options m_options;
  // Shared with the ad callback, which outlives nothing it should not: once the claim is
  // gone the callback still releases the lock but claims nothing.
  std::shared_ptr<RewardClaim*> m_self;
  std::weak_ptr<ProtocolBase> m_pending;
};

}  // namespace tesmaru
