#pragma once
// Events of a shown full-screen video, turned into
// "Msg.PangleAdMsg.kPangleFullAdShowEndMsg" (outcome, bestRitId): complete or skip, sent
// when the advert is closed; close; or a failure with the busy tip, sent at once.
#include <memory>
#include <string>

#include "client/ads/HeldVideoOutcome.h"
#include "sdk/ads/IFullScreenVideoAdInteractionListener.h"

namespace tesmaru {

class InterstitialFullAdMgr;

class InterstitialFullAdInteractionListener : public sdk::IFullScreenVideoAdInteractionListener {
 public:
  explicit InterstitialFullAdInteractionListener(std::weak_ptr<InterstitialFullAdMgr> mgr)
      : m_curMgr(std::move(mgr)) {}

  void OnAdShow() override;
  void OnAdClicked() override;
  void OnAdOpened() override;
  void OnAdLeftApplication() override;
  void OnAdClose() override;
  void OnVideoComplete() override;
  void OnSkippedVideo() override;
  void OnAdShowFailed(int errcode, const std::string& errorMsg) override;
  void OnVideoError() override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;

  // Attached to every end message; nothing fills it, so it stays empty.
  std::string bestRitId;

 private:
  void Fail(const std::string& what);

  HeldVideoOutcome m_outcome;

  std::weak_ptr<InterstitialFullAdMgr> m_curMgr;
};

}  // namespace tesmaru
