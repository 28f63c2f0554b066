#pragma once
// The withdrawal records: the player's applications as the server lists them, requested
// afresh on every showing; an empty list says that there are none yet. Only the rows that
// fit in the list's viewport (and one beyond each edge) exist; as the list scrolls they are
// moved and given the records coming into view, so thousands of records cost no more than
// a screenful.
#include <cstddef>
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
  // Records past this many in one answer are not shown (an error is logged).
  static constexpr std::size_t kMaxRecords = 5000;

  static void Bind(engine::FieldBinder<CashRecordView>& b);

  ViewType viewType() const override { return ViewType::CashRecordView; }
  void BeginShow(const Args& args) override;

  void GetCashRecordInfos();
  void GetCashRecordInfosResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void InitView();
  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);

  const std::vector<CashRecordData>& recordDatas() const { return m_RecordDatas; }
  // The rows built, in screen order; the first shows record firstShown().
  const std::vector<CashRecordItem*>& items() const { return m_Items; }
  int firstShown() const { return m_firstShown; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::Transform> m_ItemRoot;
  engine::Ref<engine::GameObject> m_EmptyText;

 protected:
  void OnCreated() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  float RowStep() const;
  std::size_t RowsToBuild();
  void LayOutContent();
  int FirstVisibleRow() const;
  void ShowRowsFrom(int first);

  std::vector<CashRecordData> m_RecordDatas;
  std::vector<CashRecordItem*> m_Items;
  float m_rowHeight = 170.0f;
  float m_rowSpacing = 20.0f;
  int m_firstShown = -1;
  double m_receivedAt = 0.0;
  PendingRequests m_pending;
};

}  // namespace tesmaru
