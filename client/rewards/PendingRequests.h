#pragma once
// The requests a view has in flight, so that a view being destroyed can take its result
// handlers off them: the queue may still answer a request after its sender is gone.
#include <memory>
#include <vector>

namespace tesmaru {

class ProtocolBase;

class PendingRequests {
 public:
  void Track(const std::shared_ptr<ProtocolBase>& protocol);
  // Removes the handlers of every tracked request still alive.
  void Forget();

 private:
  std::vector<std::weak_ptr<ProtocolBase>> m_requests;
};

}  // namespace tesmaru
