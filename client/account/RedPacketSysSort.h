#pragma once
// Orders withdrawal options from cheapest to dearest: compares needMoney only.
#include "client/account/RedPacketSys.h"

namespace tesmaru {

struct RedPacketSysSort {
  // Negative, zero or positive as x.needMoney is below, equal to or above y.needMoney.
  static int Compare(const RedPacketSys& x, const RedPacketSys& y) {
    return x.needMoney < y.needMoney ? -1 : (x.needMoney > y.needMoney ? 1 : 0);
  }
  // The strict order std::sort wants.
  bool operator()(const RedPacketSys& x, const RedPacketSys& y) const { return Compare(x, y) < 0; }
};

}  // namespace tesmaru
