#include "client/rewards/RewardProtocol.h"

#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/net/ProtocolBase.h"
#include "platform/crypto/Crypto.h"

namespace tesmaru {

std::shared_ptr<ProtocolBase> RewardProtocol::WithToken(const char* path) {
  auto p = ProtocolBase::Create();
  p->Url = Config::GameUrl() + path;
  p->AddField("token", UserInfoManager::instance().token);
  return p;
}

std::shared_ptr<ProtocolBase> RewardProtocol::GetUserCashInfo() { return WithToken("cash/getUserCashInfo"); }

std::shared_ptr<ProtocolBase> RewardProtocol::ApplyCash(int cashConfigId) {
  auto p = WithToken("cash/applyCash");
  p->AddField("cashConfigId", cashConfigId);
  // This application's own name: the queue resends the request unchanged when an answer is
  // lost, and the server answers a name it has applied already without applying it again.
  p->AddField("requestId", platform::crypto::RandomHex(16));
  return p;
}

std::shared_ptr<ProtocolBase> RewardProtocol::GetUserApplyCashList() {
  return WithToken("cash/getUserApplyCashList");
}

std::shared_ptr<ProtocolBase> RewardProtocol::ReceiveSavingPot() { return WithToken("savingPot/receiveSavingPot"); }

}  // namespace tesmaru
