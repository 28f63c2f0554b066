#include "client/rewards/CashRecordView.h"

#include <nlohmann/json.hpp>

#include "client/assets/UResources.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "client/rewards/CashRecordItem.h"
#include "client/rewards/RewardProtocol.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/util/Utility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace tesmaru {

void CashRecordView::Bind(engine::FieldBinder<CashRecordView>& b) {
  b.Field("m_BackBtn", &CashRecordView::m_BackBtn)
      .Field("m_ItemRoot", &CashRecordView::m_ItemRoot)
      .Field("m_EmptyText", &CashRecordView::m_EmptyText);
}

void CashRecordView::OnCreated() {
  if (m_BackBtn) {
    UGUIPointClickEventListener::Get(m_BackBtn.get())->onClick =
        UGUIPointClickEventListener::VoidDelegate::Bind<&CashRecordView::OnClickBackBtn>(this);
  }
}

void CashRecordView::OnDestroyed() { m_pending.Forget(); }

void CashRecordView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  GetCashRecordInfos();
}

void CashRecordView::GetCashRecordInfos() {
  auto p = RewardProtocol::GetUserApplyCashList();
  p->AddResultHandler(ProtocolResultHandler::Bind<&CashRecordView::GetCashRecordInfosResultHander>(this));
  m_pending.Track(p);
  p->Send();
}

void CashRecordView::GetCashRecordInfosResultHander(const std::string& error, const std::string& result,
                                                    ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  m_RecordDatas.clear();
  const nlohmann::json list = AnswerFields::Embedded(answer, "list");
  if (list.is_array()) {
    for (const nlohmann::json& element : list) {
      CashRecordData record;
      record.timeStr = AnswerFields::Text(element, "createTime");
      record.cashNum = AnswerFields::Text(element, "amount");
      record.state = AnswerFields::Int(element, "cashStatus").value_or(0);
      record.checkCutDown = AnswerFields::Int64(element, "checkCutDown").value_or(0);
      m_RecordDatas.push_back(std::move(record));
    }
  } else if (!list.is_null()) {
    engine::Log::Warning("GetCashRecordInfosResultHander: \"list\" is not an array");
  }
  InitView();
}

void CashRecordView::InitView() {
  // Rows left over from a longer list would go on counting while hidden.
  for (CashRecordItem* item : m_Items) item->CancelInvoke();
  m_Items = Utility::DrawItemPage<CashRecordItem>(static_cast<int>(m_RecordDatas.size()), m_ItemRoot.get(),
                                                  [](engine::Transform* parent) {
                                                    return UResources::InstantiateFromAB(kCashRecordItemPath, parent,
                                                                                         false);
                                                  });
  for (std::size_t i = 0; i < m_Items.size() && i < m_RecordDatas.size(); ++i) {
    m_Items[i]->gameObject()->SetActive(true);
    m_Items[i]->InitItem(m_RecordDatas[i]);
  }
  if (m_EmptyText) m_EmptyText->SetActive(m_RecordDatas.empty());
}

void CashRecordView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

}  // namespace tesmaru
