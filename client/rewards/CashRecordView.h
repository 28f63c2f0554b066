#pragma once
// The withdrawal records: the player's applications as the server lists them, one row
// each, requested afresh on every showing; an empty list says that there are none yet.
#include <string>
#include <vector>

#include "client/rewards/CashRecordData.h"
#include "client/rewards/PendingRequests.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Transform;
}  // namespace engine

namespace tesmaru {

class CashRecordItem;
class ProtocolBase;

class CashRecordView : public ViewBase {
 public:
  static constexpr const char* kCashRecordItemPath = "UI/View/CashView/CashRecordItem";

  static void Bind(engine::FieldBinder<CashRecordView>& b);

  ViewType viewType() const override { return ViewType::CashRecordView; }
  void BeginShow(const Args& args) override;

  void GetCashRecordInfos();
  void GetCashRecordInfosResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void InitView();
  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);

  const std::vector<CashRecordData>& recordDatas() const { return m_RecordDatas; }
  const std::vector<CashRecordItem*>& items() const { return m_Items; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::Transform> m_ItemRoot;
  engine::Ref<engine::GameObject> m_EmptyText;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  std::vector<CashRecordData> m_RecordDatas;
  std::vector<CashRecordItem*> m_Items;
  PendingRequests m_pending;
};

}  // namespace tesmaru
