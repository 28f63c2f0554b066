/*
 * Ties five type names to their component classes in the given registry; the strings are the keys,
 * so each must stay equal to the name its template uses.
 */
#include "client/rewards/CashComponents.h"

#include "client/rewards/BankView.h"
#include "client/rewards/CashItem.h"
#include "client/rewards/CashRecordItem.h"
#include "client/rewards/CashRecordView.h"
#include "client/rewards/CashView.h"

namespace tesmaru {

void RegisterCashComponents(engine::ComponentRegistry& registry) {
  registry.Register<CashView>("CashView");
  registry.Register<CashItem>("CashItem");
  registry.Register<CashRecordView>("CashRecordView");
  registry.Register<CashRecordItem>("CashRecordItem");
  registry.Register<BankView>("BankView");
}

}  // namespace tesmaru
