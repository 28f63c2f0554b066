#pragma once
// One row of the withdrawal records: when, how much, paid or under review, and for one
// under review the review time left, counted down once a second as "hh:mm:ss".
#include <cstdint>
#include <string>

#include "client/rewards/CashRecordData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tesmaru {

class CashRecordItem : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<CashRecordItem>& b);

  void InitItem(const CashRecordData& recordData);
  // One countdown step.
  void InvokeTime();

  // "{hh}:{mm}:{ss}" of `seconds`, the hours in total (48 for two days), each at least two
  // digits; below 0 reads as 0.
  static std::string CountdownText(std::int64_t seconds);

  const CashRecordData& recordData() const { return m_RecordData; }

  engine::Ref<engine::Text> m_Time;
  engine::Ref<engine::Text> m_WithdrawNum;
  engine::Ref<engine::Text> m_CheckTimeText;
  engine::Ref<engine::GameObject> m_FinishSign;
  engine::Ref<engine::GameObject> m_IngSign;
  engine::Ref<engine::GameObject> m_CheckTimeSign;

 private:
  void StopCountdown();
  void ShowCountdown(std::int64_t seconds);

  CashRecordData m_RecordData;
};

}  // namespace tesmaru
