/*
 * Readiness is worked out afresh on each call from the advert's shown flag, AdSdk's ownership and
 * the control's refusal setting.
 */
#include "sdk/ads/LoadedAd.h"

#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdSdkControl.h"

namespace sdk {

LoadedAd::LoadedAd(AdKind kind, AdSlot slot) : m_kind(kind), m_slot(std::move(slot)) {}

bool LoadedAd::IsReady() const {
  return !m_shown && AdSdk::Get().Owns(*this) && !AdSdkControl::Get().refuseShow(m_kind);
}

}  // namespace sdk
