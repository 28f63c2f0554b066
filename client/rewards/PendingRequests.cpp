/*
 * Holds requests weakly, so tracking keeps none of them alive; Track drops expired entries before
 * adding one, which stops the list from filling up with dead ones.
 */
#include "client/rewards/PendingRequests.h"

#include <algorithm>

#include "client/net/ProtocolBase.h"

namespace tesmaru {

void PendingRequests::Track(const std::shared_ptr<ProtocolBase>& protocol) {
  std::erase_if(m_requests, [](const std::weak_ptr<ProtocolBase>& p) { return p.expired(); });
  m_requests.push_back(protocol);
}

void PendingRequests::Forget() {
  for (const std::weak_ptr<ProtocolBase>& weak : m_requests) {
    if (const std::shared_ptr<ProtocolBase> p = weak.lock()) p->ResultHander.clear();
  }
  m_requests.clear();
}

}  // namespace tesmaru
