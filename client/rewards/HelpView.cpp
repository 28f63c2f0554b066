/*
 * Wires the back button to a handler that hides the view; a layout without the button is accepted,
 * and then no click handler is installed here.
 */
#include "client/rewards/HelpView.h"

#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"

namespace tesmaru {

void HelpView::Bind(engine::FieldBinder<HelpView>& b) { b.Field("m_BackBtn", &HelpView::m_BackBtn); }

void HelpView::OnCreated() {
  if (!m_BackBtn) return;
  UGUIPointClickEventListener::Get(m_BackBtn.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<&HelpView::OnClickBackBtn>(this);
}

void HelpView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

}  // namespace tesmaru
