#pragma once
// The outcome of a video on screen, held until the player closes the advert: a video that
// has played to its end or been skipped still shows its end card, and whoever waits for
// the outcome (a level clock, the advert counter) must not go on under it.
#include <optional>

#include "client/ads/AdCompleteType.h"

namespace tesmaru {

class HeldVideoOutcome {
 public:
  void Shown() { m_onScreen = true; }
  // Keeps `outcome` (the first one, if several come) while the video is on screen and
  // returns true; false when nothing is on screen, so the caller reports it at once.
  bool Hold(AdCompleteType outcome) {
    if (!m_onScreen) return false;
    if (!m_outcome) m_outcome = outcome;
    return true;
  }
  bool holding() const { return m_outcome.has_value(); }
  // At the close: the held outcome, or ACT_CLOSE when the video was closed before any.
  AdCompleteType Closed() {
    const AdCompleteType outcome = m_outcome.value_or(AdCompleteType::ACT_CLOSE);
    m_outcome.reset();
    m_onScreen = false;
    return outcome;
  }

 private:
  bool m_onScreen = false;
  std::optional<AdCompleteType> m_outcome;
};

}  // namespace tesmaru
