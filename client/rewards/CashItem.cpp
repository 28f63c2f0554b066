/*
 * Fills one option tile from its settings and the player's counters, and reports taps on it.
 * InitItem copies the option and works out what is left from the two counter lists in
 * UserInfoManager, so those must be current before it runs. CashView reads the result through
 * leftResult and keeps track of which tile is chosen.
 */
#include "client/rewards/CashItem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/account/UserInfoManager.h"
#include "client/config/ConfigUtility.h"
#include "client/config/TiplangData.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/game/TipFormatter.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

// An id with no counter counts as nothing taken yet.
int CountOf(const std::vector<RedPacketNum>& counters, int id) {
  for (const RedPacketNum& c : counters) {
    if (c.id == id) return c.num;
  }
  return 0;
}

}  // namespace

void CashItem::Bind(engine::FieldBinder<CashItem>& b) {
  b.Field("m_CashName", &CashItem::m_CashName)
      .Field("m_LeftNum", &CashItem::m_LeftNum)
      .Field("m_SelectFrame", &CashItem::m_SelectFrame);
}

void CashItem::OnCreated() {
  UGUIPointClickEventListener::Get(gameObject())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<&CashItem::OnClickItem>(this);
}

void CashItem::InitItem(const RedPacketSys& sysData) {
  m_SysData = sysData;
  if (m_CashName) m_CashName->text = sysData.cashName;
  UserInfoManager& user = UserInfoManager::instance();
  const int daily = CountOf(user.redPacketDailyNums(), sysData.id);
  const int total = CountOf(user.redPacketTotalNums(), sysData.id);
  // With 10 in all, 4 taken, 3 a day and 1 taken today this is min(6, 2) = 2; a negative result is
  // kept here, and CashView refuses it like 0.
  m_LeftResult = std::min(sysData.allCount - total, sysData.dailyCount - daily);
  const TiplangData* tip = ConfigUtility::GetTiplangData(2);
  // More taken than allowed (the limits were lowered since) leaves none: "-2 left" reads as 0.
  const int shown = std::max(0, m_LeftResult);
  if (m_LeftNum) m_LeftNum->text = TipFormatter::Format(tip ? tip->glValue() : std::string(), {std::to_string(shown)});
}

void CashItem::ShowSelectFrame(bool isShow) {
  if (m_SelectFrame) m_SelectFrame->SetActive(isShow);
}

void CashItem::OnClickItem(engine::GameObject*, engine::PointerEventData&) {
  // The payload holds a CashItem pointer, the exact type CashView's any_cast asks for.
  MessageManager::Dispatch(MsgType::CashViewMsg::ClickCashItem, {this});
  ShowSelectFrame(true);
}

}  // namespace tesmaru
