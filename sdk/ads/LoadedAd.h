#pragma once
// An advert the SDK has loaded: its kind, its ad-unit description and what it reports
// once shown (pre-ecpm, the network's ad-unit id and the network's name). It can be shown
// once; IsReady() is the SDK's "is the loaded ad still ready" query, answered at once.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdKind.h"
#include "sdk/ads/AdSlot.h"

namespace sdk {

class LoadedAd : public std::enable_shared_from_this<LoadedAd> {
 public:
  virtual ~LoadedAd() = default;
  AdKind kind() const { return m_kind; }
  const std::string& codeId() const { return m_slot.codeId; }
  const AdSlot& slot() const { return m_slot; }
  bool IsReady() const;
  bool wasShown() const { return m_shown; }
  const std::string& GetPreEcpm() const { return m_preEcpm; }
  const std::string& GetAdNetworkRitId() const { return m_networkRitId; }
  const std::string& GetAdNetworkPlatformName() const { return m_networkName; }

 protected:
  LoadedAd(AdKind kind, AdSlot slot);

 private:
  friend class AdSdk;
  AdKind m_kind;
  AdSlot m_slot;
  bool m_shown = false;
  int m_generation = 0;
  std::string m_preEcpm;
  std::string m_networkRitId;
  std::string m_networkName;
};

}  // namespace sdk
