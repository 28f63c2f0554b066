/*
 * Requests the withdrawal records and shows them through a small set of recycled rows. The
 * answer's handler fills m_RecordDatas, then InitView builds enough rows for the viewport, sizes
 * the content for the whole list and draws the visible part. From then on Update compares the
 * scroll position with m_firstShown, and ShowRowsFrom refills and moves the rows when the first
 * visible record changes. RowsToBuild must run before the layout, since it measures the row height
 * and spacing that RowStep and the positions rest on.
 */
#include "client/rewards/CashRecordView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/VerticalLayoutGroup.h"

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
  // Cleared once the answer has been read successfully, so a failed request leaves the earlier
  // list in place.
  m_RecordDatas.clear();
  const nlohmann::json list = AnswerFields::Embedded(answer, "list");
  if (list.is_array()) {
    if (list.size() > kMaxRecords) {
      engine::Log::Error("GetCashRecordInfosResultHander: " + std::to_string(list.size()) + " records; only the first " +
                         std::to_string(kMaxRecords) + " are shown");
    }
    for (const nlohmann::json& element : list) {
      if (m_RecordDatas.size() == kMaxRecords) break;
      CashRecordData record;
      record.timeStr = AnswerFields::Text(element, "createTime");
      record.cashNum = AnswerFields::Text(element, "amount");
      // A missing status becomes 0, shown as under review, and a missing review time becomes 0,
      // which hides the countdown.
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
  // Capped at the record count: 3 records with room for 8 rows ask for 3, which keeps the last
  // index in FirstVisibleRow from going below 0.
  const std::size_t rows = std::min(m_RecordDatas.size(), RowsToBuild());
  m_Items = Utility::DrawItemPage<CashRecordItem>(static_cast<int>(rows), m_ItemRoot.get(),
                                                  [](engine::Transform* parent) {
                                                    return UResources::InstantiateFromAB(kCashRecordItemPath, parent,
                                                                                         false);
                                                  });
  LayOutContent();
  m_receivedAt = engine::Time::time();
  // No row index is -1, so the next ShowRowsFrom draws even when the first visible row is 0 again.
  m_firstShown = -1;
  for (CashRecordItem* item : m_Items) item->gameObject()->SetActive(true);
  ShowRowsFrom(FirstVisibleRow());
  if (m_EmptyText) m_EmptyText->SetActive(m_RecordDatas.empty());
}

float CashRecordView::RowStep() const { return m_rowHeight + m_rowSpacing; }

std::size_t CashRecordView::RowsToBuild() {
  engine::Transform* content = m_ItemRoot.get();
  if (!content) return 0;
  // The content's own layout stacks every child; with rows recycled they are placed here.
  if (auto* stack = content->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
    m_rowSpacing = stack->spacing;
    stack->SetEnabled(false);
  }
  if (auto* fitter = content->gameObject()->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
  if (std::shared_ptr<engine::TemplateAsset> row = UResources::LoadFromAB<engine::TemplateAsset>(kCashRecordItemPath)) {
    if (row->root().rect) m_rowHeight = row->root().rect->sizeDelta.y;
  }
  const engine::Transform* viewport = content->parent();
  const float viewHeight = viewport ? engine::RectLayout::GetRect(viewport).height : 0.0f;
  // The rows that fit in the viewport, one more for a row cut at each edge.
  return static_cast<std::size_t>(std::ceil(std::max(viewHeight, RowStep()) / RowStep())) + 2;
}

void CashRecordView::LayOutContent() {
  engine::Transform* content = m_ItemRoot.get();
  if (!content) return;
  const std::size_t n = m_RecordDatas.size();
  // No gap follows the last row: 3 rows at 190 less 20 make 550, and an empty list is kept from
  // coming out at -20.
  const float height = n == 0 ? 0.0f : static_cast<float>(n) * RowStep() - m_rowSpacing;
  content->SetSizeDelta({content->sizeDelta().x, height});
  for (CashRecordItem* item : m_Items) {
    engine::Transform* t = item->transform();
    // Anchored to the top centre, so the offsets set in ShowRowsFrom count down from the content's
    // top edge.
    t->SetAnchorMin({0.5f, 1.0f});
    t->SetAnchorMax({0.5f, 1.0f});
  }
  if (m_EmptyText) m_EmptyText->SetActive(m_RecordDatas.empty());
}

int CashRecordView::FirstVisibleRow() const {
  const engine::Transform* content = m_ItemRoot.get();
  if (!content || m_Items.empty()) return 0;
  // The content's top edge moves up as the list scrolls down.
  const float scrolled = std::max(0.0f, content->anchoredPosition().y);
  const int last = static_cast<int>(m_RecordDatas.size() - m_Items.size());
  // With 20 records and 8 rows the highest first row is 12; scrolled by 400 at a step of 190 it is
  // 2. The clamp keeps the rows on real records when the list is pulled past its end.
  return std::clamp(static_cast<int>(scrolled / RowStep()), 0, last);
}

void CashRecordView::ShowRowsFrom(int first) {
  if (first == m_firstShown) return;
  const bool firstDraw = m_firstShown < 0;
  m_firstShown = first;
  // A review countdown goes on from where the list stood when it arrived.
  const auto elapsed = static_cast<std::int64_t>(engine::Time::time() - m_receivedAt);
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    const std::size_t index = static_cast<std::size_t>(first) + i;
    CashRecordItem* item = m_Items[i];
    CashRecordData record = m_RecordDatas[index];
    // The copy is reduced, not the stored record, so the time since arrival is counted once: 90
    // seconds left reads 60 when the row is redrawn 30.7 seconds later.
    if (!firstDraw) record.checkCutDown = std::max<std::int64_t>(0, record.checkCutDown - elapsed);
    item->CancelInvoke();
    item->InitItem(record);
    const float top = static_cast<float>(index) * RowStep();
    // The position is that of the pivot, not of the top edge: record 1 at step 190, height 170 and
    // pivot 0.5 lands at -(190 + 85) = -275.
    item->transform()->SetAnchoredPosition({0.0f, -(top + m_rowHeight * (1.0f - item->transform()->pivot().y))});
  }
}

void CashRecordView::Update() { ShowRowsFrom(FirstVisibleRow()); }

void CashRecordView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

}  // namespace tesmaru
