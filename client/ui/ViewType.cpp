/*
 * Gives view types a readable name, used for example in ViewManager's error message.
 */
#include "client/ui/ViewType.h"

namespace tesmaru {

std::string ViewTypeName(ViewType type) {
  switch (type) {
    case ViewType::None: return "None";
    case ViewType::MainView: return "MainView";
    case ViewType::BankView: return "BankView";
    case ViewType::SuccessView: return "SuccessView";
    case ViewType::RewardView: return "RewardView";
    case ViewType::HelpView: return "HelpView";
    case ViewType::CashView: return "CashView";
    case ViewType::CashRecordView: return "CashRecordView";
    case ViewType::TurntableView: return "TurntableView";
    case ViewType::SharePopView: return "SharePopView";
    case ViewType::FailView: return "FailView";
    case ViewType::SettingView: return "SettingView";
    case ViewType::IdiomBookView: return "IdiomBookView";
  }
  // The switch has no default, so compilers can warn when a new enumerator lacks a case. A value
  // outside the list arrives here: 99 gives "99".
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace tesmaru
