#pragma once
// Events of a shown splash: skipped, closed, run out or failed, each ends the splash with
// "Msg.PangleAdMsg.kSplashAdEndMsg".
#include <memory>
#include <string>

#include "sdk/ads/ISplashAdInteractionListener.h"

namespace tesmaru {

class SplashAdMgr;

class SplashAdInteractionListener : public sdk::ISplashAdInteractionListener {
 public:
  explicit SplashAdInteractionListener(std::weak_ptr<SplashAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnAdShow() override;
  void OnAdSkip() override;
  void OnAdClose() override;
  void OnAdTimeOver() override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;
  void OnAdShowFailed(int errcode, const std::string& errorMsg) override;
  void OnAdClicked() override;

 private:
  void Closed(const std::string& what);
  void Ended(const std::string& what);

  std::weak_ptr<SplashAdMgr> m_curMgr;
};

}  // namespace tesmaru
