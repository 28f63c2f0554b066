/*
 * Builds the draw request from the game URL and the token as they stand at the call, and attaches
 * the handler without sending anything.
 */
#include "client/rewards/LuckyDrawProtocol.h"

#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"

namespace tesmaru {

std::shared_ptr<ProtocolBase> LuckyDrawProtocol::Make(const ProtocolResultHandler& handler) {
  auto protocol = ProtocolBase::Create();
  protocol->Url = Config::GameUrl() + kPath;
  protocol->AddField("token", UserInfoManager::instance().token);
  protocol->AddResultHandler(handler);
  return protocol;
}

}  // namespace tesmaru
