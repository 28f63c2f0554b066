#pragma once
// The requests of the withdrawal, records and saving-pot views, each addressed below the
// game URL and carrying the player's token first. The caller adds its handler and sends.
#include <memory>

namespace tesmaru {

class ProtocolBase;

class RewardProtocol {
 public:
  static std::shared_ptr<ProtocolBase> GetUserCashInfo();
  static std::shared_ptr<ProtocolBase> ApplyCash(int cashConfigId);
  static std::shared_ptr<ProtocolBase> GetUserApplyCashList();
  static std::shared_ptr<ProtocolBase> ReceiveSavingPot();

 private:
  static std::shared_ptr<ProtocolBase> WithToken(const char* path);
};

}  // namespace tesmaru
