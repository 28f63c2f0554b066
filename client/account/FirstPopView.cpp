/*
 * Connects the buttons of a pop-up to their actions. Bind ties field names to the members, and
 * OnCreated hooks the click handlers, so the references must be filled in before it runs. The
 * agreement buttons read their address from UserInfoManager at the moment of the click, so they
 * use whatever it holds then. Agreeing only deactivates the object, which ShowFirstPopView can
 * activate again.
 */
#include "client/account/FirstPopView.h"

#include "client/account/AgreementLink.h"
#include "client/account/UserInfoManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"

namespace tesmaru {

namespace {

// The handler is a template argument, so one helper serves all four buttons. A button reference
// that is not set is skipped and simply has no click action.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, FirstPopView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick = UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void FirstPopView::Bind(engine::FieldBinder<FirstPopView>& b) {
  b.Field("m_UserAgreementBtn", &FirstPopView::m_UserAgreementBtn);
  b.Field("m_PrivacyBtn", &FirstPopView::m_PrivacyBtn);
  b.Field("m_AgreeBtn", &FirstPopView::m_AgreeBtn);
  b.Field("m_DisagreeBtn", &FirstPopView::m_DisagreeBtn);
}

void FirstPopView::OnCreated() {
  BindClick<&FirstPopView::OnClickUserAgreementBtn>(m_UserAgreementBtn, this);
  BindClick<&FirstPopView::OnClickPrivacyBtn>(m_PrivacyBtn, this);
  BindClick<&FirstPopView::OnClickAgreeBtn>(m_AgreeBtn, this);
  BindClick<&FirstPopView::OnClickDisagreeBtn>(m_DisagreeBtn, this);
}

void FirstPopView::ShowFirstPopView() { gameObject()->SetActive(true); }

void FirstPopView::OnClickUserAgreementBtn(engine::GameObject*, engine::PointerEventData&) {
  AgreementLink::Open(*this, UserInfoManager::instance().userAgreementUrl);
}

void FirstPopView::OnClickPrivacyBtn(engine::GameObject*, engine::PointerEventData&) {
  AgreementLink::Open(*this, UserInfoManager::instance().privacyAgreementUrl);
}

void FirstPopView::OnClickAgreeBtn(engine::GameObject*, engine::PointerEventData&) { gameObject()->SetActive(false); }

void FirstPopView::OnClickDisagreeBtn(engine::GameObject*, engine::PointerEventData&) {
  // Does nothing when no engine is current.
  if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

}  // namespace tesmaru
