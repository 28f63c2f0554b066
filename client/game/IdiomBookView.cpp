/*
 * Shows a long list with a small pool of row objects. BeginShow resets the count, the page cache
 * and the row assignments, and sizes the content for the whole book; LateUpdate then calls
 * LayoutRows each frame to follow the scroll position. LayoutRows matches m_Rows with m_RowIndex,
 * entry by entry, and calls FillRow only for a row that takes a new index. FillRow gets the idiom
 * through IdiomAt, which reads pages from the store on demand, and its pinyin from
 * IdiomDictionary.
 */
#include "client/game/IdiomBookView.h"

#include <algorithm>
#include <cmath>

#include "client/assets/UResources.h"
#include "client/game/IdiomBook.h"
#include "client/game/IdiomDictionary.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tesmaru {

void IdiomBookView::Bind(engine::FieldBinder<IdiomBookView>& b) {
  b.Field("m_BackBtn", &IdiomBookView::m_BackBtn)
      .Field("m_Scroll", &IdiomBookView::m_Scroll)
      .Field("m_Content", &IdiomBookView::m_Content)
      .Field("m_CountText", &IdiomBookView::m_CountText)
      .Field("m_EmptyText", &IdiomBookView::m_EmptyText);
}

void IdiomBookView::OnCreated() {
  if (m_BackBtn) {
    UGUIPointClickEventListener::Get(m_BackBtn.get())->onClick =
        UGUIPointClickEventListener::VoidDelegate::Bind<&IdiomBookView::OnClickBackBtn>(this);
  }
  LayoutRows();
}

void IdiomBookView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  // Every showing reads the book afresh: levels won since the last one are at its head.
  m_Pages.clear();
  m_Count = IdiomBook::Size();
  // Forces a refill of every row: after new wins the same index stands for another idiom.
  std::fill(m_RowIndex.begin(), m_RowIndex.end(), -1);
  if (m_CountText) m_CountText->text = "已收集 " + std::to_string(m_Count) + " 个成语";
  if (m_EmptyText) m_EmptyText->SetActive(m_Count == 0);
  if (m_Content) {
    // The content is as tall as the whole book although few rows exist, so the scroll range is
    // right: 10 idioms give 1400.
    m_Content->SetSizeDelta({m_Content->sizeDelta().x, m_Count * kRowHeight});
    m_Content->SetAnchoredPosition({0.0f, 0.0f});
  }
  // Ends any movement left from the last showing, which could carry the list away from the top
  // just set.
  if (m_Scroll) m_Scroll->StopMovement();
  LayoutRows();
}

void IdiomBookView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void IdiomBookView::LateUpdate() { LayoutRows(); }

// Index 250 lies on page 2 at position 50, so the first request reads items 200 to 299 and later
// ones use the cache. A page shorter than expected gives an empty string.
std::string IdiomBookView::IdiomAt(int index) {
  if (index < 0 || index >= m_Count) return {};
  const int page = index / kPageSize;
  auto it = m_Pages.find(page);
  if (it == m_Pages.end()) it = m_Pages.emplace(page, IdiomBook::Items(page * kPageSize, kPageSize)).first;
  const auto at = static_cast<std::size_t>(index % kPageSize);
  return at < it->second.size() ? it->second[at] : std::string();
}

void IdiomBookView::LayoutRows() {
  if (!m_Content || !m_Scroll) return;
  engine::Transform* viewport = m_Scroll->viewport ? m_Scroll->viewport.get() : m_Scroll->transform();
  const float viewHeight = engine::RectLayout::GetRect(viewport).height;
  // A screenful and one more row: as one leaves at the top, it comes back at the bottom.
  const int wanted = std::min(m_Count, static_cast<int>(std::ceil(viewHeight / kRowHeight)) + 1);
  while (static_cast<int>(m_Rows.size()) < wanted) {
    engine::GameObject* row = UResources::InstantiateFromAB(kItemPath, m_Content.get(), false);
    // Leaves the loop when no row can be made, as it would otherwise never end; the next layout
    // tries again.
    if (!row) break;
    m_Rows.push_back(row);
    m_RowIndex.push_back(-1);
  }
  // Guards against positions outside the list: above the top counts as 0, and past the end the
  // first row is the last idiom. For an empty book the upper limit is 0, which keeps the clamp's
  // range valid.
  const float scrolled = std::max(0.0f, m_Content->anchoredPosition().y);
  const int first = std::clamp(static_cast<int>(scrolled / kRowHeight), 0, std::max(0, m_Count - 1));
  for (std::size_t k = 0; k < m_Rows.size(); ++k) {
    // Each row keeps the index it showed while that index is on screen, so a scroll moves
    // one row at a time instead of refilling all of them.
    int index = m_RowIndex[k];
    if (index < first || index >= first + static_cast<int>(m_Rows.size()) || index >= m_Count) index = -1;
    m_RowIndex[k] = index;
  }
  // Gives each uncovered index a freed row. With nine rows showing 0 to 8 and a scroll of 150,
  // first is 1: the row that showed 0 was freed above and now takes 9, while the other eight keep
  // their text.
  for (int index = first; index < first + static_cast<int>(m_Rows.size()) && index < m_Count; ++index) {
    if (std::find(m_RowIndex.begin(), m_RowIndex.end(), index) != m_RowIndex.end()) continue;
    const auto free = std::find(m_RowIndex.begin(), m_RowIndex.end(), -1);
    if (free == m_RowIndex.end()) break;
    const auto k = static_cast<std::size_t>(free - m_RowIndex.begin());
    m_RowIndex[k] = index;
    FillRow(m_Rows[k], index);
  }
  for (std::size_t k = 0; k < m_Rows.size(); ++k) {
    const int index = m_RowIndex[k];
    if (m_Rows[k]->activeSelf() != (index >= 0)) m_Rows[k]->SetActive(index >= 0);
    // The half puts the position in the middle of the row's slot: index 0 lies at -70, index 3 at
    // -490.
    if (index >= 0) m_Rows[k]->transform()->SetAnchoredPosition({0.0f, -(index + 0.5f) * kRowHeight});
  }
}

void IdiomBookView::FillRow(engine::GameObject* row, int index) {
  const std::string idiom = IdiomAt(index);
  engine::Transform* t = row->transform();
  if (engine::Transform* word = t->Find("Idiom")) {
    if (auto* text = word->gameObject()->GetComponent<engine::Text>()) text->text = idiom;
  }
  if (engine::Transform* pinyin = t->Find("Pinyin")) {
    // Written even when the pinyin is empty, since a reused row would otherwise keep the pinyin of
    // its former idiom.
    if (auto* text = pinyin->gameObject()->GetComponent<engine::Text>()) text->text = IdiomDictionary::instance().Pinyin(idiom);
  }
}

}  // namespace tesmaru
