#pragma once
// Every full-screen panel of the game scene, by number; ViewManager maps each to the path
// of its template below "UI/View/".
#include <cstdint>
#include <string>

namespace tesmaru {

enum class ViewType : std::int32_t {
  None = 0,
  MainView = 1,
  BankView = 2,
  SuccessView = 3,
  RewardView = 4,
  HelpView = 5,
  CashView = 6,
  CashRecordView = 7,
  TurntableView = 8,
  SharePopView = 9,
  FailView = 10,
  SettingView = 11,
  IdiomBookView = 12,
};

// The enumeration name ("MainView", "None"); the number for a value outside the list.
std::string ViewTypeName(ViewType type);

}  // namespace tesmaru
