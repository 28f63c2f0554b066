#pragma once
// The lucky-wheel draw request, "ad/luckyDraw": the server takes one of the player's
// draws and names the rewarded video that pays it out. It carries only the token.
#include <memory>

#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolResultHandler.h"

namespace tesmaru {

class LuckyDrawProtocol {
 public:
  static constexpr const char* kPath = "ad/luckyDraw";

  // A ready request (address, token, `handler`); the caller sends it.
  static std::shared_ptr<ProtocolBase> Make(const ProtocolResultHandler& handler);
};

}  // namespace tesmaru
