/*
 * Ties each template component name to its C++ class in the registry the caller passes. The
 * strings are the lookup keys, so renaming a class must not change its string.
 */
#include "client/rewards/WheelShareComponents.h"

#include "client/account/SettingView.h"
#include "client/rewards/CreatQR.h"
#include "client/rewards/HelpView.h"
#include "client/rewards/RewardView.h"
#include "client/rewards/SharePopView.h"
#include "client/rewards/TurntableView.h"

namespace tesmaru {

void RegisterWheelShareComponents(engine::ComponentRegistry& registry) {
  registry.Register<TurntableView>("TurntableView");
  registry.Register<RewardView>("RewardView");
  registry.Register<SharePopView>("SharePopView");
  registry.Register<HelpView>("HelpView");
  registry.Register<CreatQR>("CreatQR");
  registry.Register<SettingView>("SettingView");
}

}  // namespace tesmaru
