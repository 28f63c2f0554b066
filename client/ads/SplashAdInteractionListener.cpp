/*
 * Turns the events of a splash on screen into its end message. Skip and close go through Closed,
 * which also lowers the manager's load flag; running out and failing go through Ended, which
 * leaves the flag alone. The listener keeps no record of what it has sent, so two ending events
 * send two messages.
 */
#include "client/ads/SplashAdInteractionListener.h"

#include "client/ads/SplashAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void SplashAdInteractionListener::OnAdShow() {
  auto mgr = m_curMgr.lock();
  // A splash that has appeared no longer counts as loaded, so another ShowAd needs a new load.
  if (mgr) mgr->setLoadSuccess(false);
  BaseAdMgr::LogShownAd("SplashAdInteractionListener", mgr ? mgr->splashAd.get() : nullptr);
}

void SplashAdInteractionListener::Closed(const std::string& what) {
  engine::Log::Info("SplashAdInteractionListener " + what);
  // Lowering the flag again is harmless after OnAdShow and covers a close that comes without it.
  if (auto mgr = m_curMgr.lock()) mgr->setLoadSuccess(false);
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
}

void SplashAdInteractionListener::Ended(const std::string& what) {
  engine::Log::Info("SplashAdInteractionListener " + what);
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
}

void SplashAdInteractionListener::OnAdSkip() { Closed("OnAdSkip"); }

void SplashAdInteractionListener::OnAdClose() { Closed("OnAdClose"); }

void SplashAdInteractionListener::OnAdTimeOver() { Ended("OnAdTimeOver"); }

void SplashAdInteractionListener::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  Ended("OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) + " " + info.message);
}

void SplashAdInteractionListener::OnAdShowFailed(int errcode, const std::string& errorMsg) {
  Ended("OnAdShowFailed: " + std::to_string(errcode) + " " + errorMsg);
}

void SplashAdInteractionListener::OnAdClicked() { engine::Log::Info("SplashAdInteractionListener OnAdClicked"); }

}  // namespace tesmaru
