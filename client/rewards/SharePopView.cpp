/*
 * Gives out the share address held in UserInfoManager in two ways, as a QR code on showing and as
 * a message on a click of the share button. Each reads the address at its own moment, so one that
 * changes while the view is open reaches the message at once but the code only at the next
 * showing.
 */
#include "client/rewards/SharePopView.h"

#include "client/account/NativeSdkInterface.h"
#include "client/account/UserInfoManager.h"
#include "client/rewards/CreatQR.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"

namespace tesmaru {

namespace {

// Either button may be absent from the layout; the other is still wired.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, SharePopView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void SharePopView::Bind(engine::FieldBinder<SharePopView>& b) {
  b.Field("m_BackBtn", &SharePopView::m_BackBtn)
      .Field("m_ShareBtn", &SharePopView::m_ShareBtn)
      .Field("m_QrImg", &SharePopView::m_QrImg);
}

void SharePopView::OnCreated() {
  BindClick<&SharePopView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&SharePopView::OnSendWxShareMsg>(m_ShareBtn, this);
}

void SharePopView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  InitView();
}

void SharePopView::InitView() {
  // The code image is optional too, and sharing by message works without it.
  if (m_QrImg) m_QrImg->CreateQr(UserInfoManager::instance().shareUrl);
}

std::string SharePopView::ShareMessage(const std::string& shareUrl) { return "Tesmaru| 玩游戏,赢红包！|" + shareUrl; }

void SharePopView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void SharePopView::OnSendWxShareMsg(engine::GameObject*, engine::PointerEventData&) {
  nativesdk::NativeSdkInterface::SendMsg(nativesdk::MsgType::SendUrlWxMsg,
                                         ShareMessage(UserInfoManager::instance().shareUrl));
}

}  // namespace tesmaru
