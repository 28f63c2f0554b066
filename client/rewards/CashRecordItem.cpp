/*
 * Draws one withdrawal record and runs its review countdown. InitItem stores a copy of the record,
 * stops whatever countdown the row had and starts a new one when review time is left; InvokeTime
 * then works on that copy until it runs out. Rows are reused for other records, so InitItem must
 * set every sign afresh.
 */
#include "client/rewards/CashRecordItem.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void CashRecordItem::Bind(engine::FieldBinder<CashRecordItem>& b) {
  b.Field("m_Time", &CashRecordItem::m_Time)
      .Field("m_WithdrawNum", &CashRecordItem::m_WithdrawNum)
      .Field("m_CheckTimeText", &CashRecordItem::m_CheckTimeText)
      .Field("m_FinishSign", &CashRecordItem::m_FinishSign)
      .Field("m_IngSign", &CashRecordItem::m_IngSign)
      .Field("m_CheckTimeSign", &CashRecordItem::m_CheckTimeSign);
}

// 176461 seconds read "49:01:01"; even the largest 64-bit value needs 16 hour digits, 22
// characters in all, which the buffer holds.
std::string CashRecordItem::CountdownText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const long long s = seconds % 60;
  const long long m = (seconds / 60) % 60;
  // Total hours, not hours within the day: a review that has two days to go reads 48:...
  const long long h = seconds / 3600;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", h, m, s);
  return buffer;
}

void CashRecordItem::StopCountdown() { CancelInvoke(engine::Action::Bind<&CashRecordItem::InvokeTime>(this)); }

void CashRecordItem::ShowCountdown(std::int64_t seconds) {
  if (m_CheckTimeText) m_CheckTimeText->text = CountdownText(seconds);
}

void CashRecordItem::InitItem(const CashRecordData& recordData) {
  m_RecordData = recordData;
  if (m_Time) m_Time->text = recordData.timeStr;
  if (m_WithdrawNum) m_WithdrawNum->text = recordData.cashNum;
  // Stopped before the paid branch too, or a row reused for a paid record would go on ticking.
  StopCountdown();
  if (recordData.state == 2) {
    SetShown(m_FinishSign, true);
    SetShown(m_IngSign, false);
    SetShown(m_CheckTimeSign, false);
    return;
  }
  SetShown(m_FinishSign, false);
  SetShown(m_IngSign, true);
  SetShown(m_CheckTimeSign, true);
  engine::Log::Info("remainTime: " + std::to_string(recordData.checkCutDown));
  if (recordData.checkCutDown > 0) {
    ShowCountdown(recordData.checkCutDown);
    InvokeRepeating(engine::Action::Bind<&CashRecordItem::InvokeTime>(this), 0.0f, 1.0f);
  } else {
    SetShown(m_CheckTimeSign, false);
  }
}

void CashRecordItem::InvokeTime() {
  const std::int64_t s = m_RecordData.checkCutDown;
  // From 2 the steps show 2, then 1, and the third finds 0, hides the sign and stops; the stored
  // value is one below the one shown.
  m_RecordData.checkCutDown = s - 1;
  if (s <= 0) {
    SetShown(m_CheckTimeSign, false);
    StopCountdown();
    return;
  }
  ShowCountdown(s);
}

}  // namespace tesmaru
