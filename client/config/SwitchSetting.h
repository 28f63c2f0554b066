#pragma once
// A store of server switches (by handle) and mask bits. Every switch reads closed and
// every bit clear until InitFromStr / InitMask fill them.
#include <map>
#include <string_view>

namespace tesmaru {

class SwitchSetting {
 public:
  static constexpr int kGuideHandle = 0;
  static constexpr int kRechargeHandle = 1;
  static constexpr int kHideContentHandle = 2;
  static constexpr int kMaintainHandle = 3;
  static constexpr int kWithDrawalHandle = 4;

  static constexpr int kHideLogoMaskBit = 0;
  static constexpr int kSubscribeMaskBit = 1;
  static constexpr int kPrivacyMaskBit = 2;

  static void InitMask(int mask);
  // "1:0:1" opens handles 0 and 2 and closes handle 1; handles not named keep their state.
  // A part that is not a decimal int leaves its handle unchanged and logs a warning.
  static void InitFromStr(std::string_view str);
  static bool IsSwitchOpen(int handle);
  static bool IsMaskOpen(int handle);

  // Forgets every switch and the mask (tests).
  static void Reset();

 private:
  static inline int s_mask = 0;
  static inline std::map<int, bool> s_switchDic;
};

}  // namespace tesmaru
