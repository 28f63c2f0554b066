/*
 * Runs a dialog with two buttons and a backdrop. OnCreated connects the clicks, ShowBoxContent
 * sets the text and the backdrop rule, and each way out ends in Close, which tells the owner
 * through onBoxClose.
 */
#include "client/ui/WindowBoxs.h"

#include "client/ui/UGUIEventListener.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/ui/Text.h"

namespace tesmaru {

void WindowBoxs::Bind(engine::FieldBinder<WindowBoxs>& b) {
  b.Field("m_Tips", &WindowBoxs::m_Tips)
      .Field("m_SureBtn", &WindowBoxs::m_SureBtn)
      .Field("m_CancelBtn", &WindowBoxs::m_CancelBtn)
      .Field("m_SureText", &WindowBoxs::m_SureText)
      .Field("m_CancelText", &WindowBoxs::m_CancelText)
      .Field("m_mask", &WindowBoxs::m_mask);
}

void WindowBoxs::OnCreated() {
  if (m_SureBtn) {
    UGUIEventListener::Get(m_SureBtn.get())->onClick =
        UGUIEventListener::VoidDelegate::Bind<&WindowBoxs::OnClickSureBtn>(this);
  }
  if (m_CancelBtn) {
    UGUIEventListener::Get(m_CancelBtn.get())->onClick =
        UGUIEventListener::VoidDelegate::Bind<&WindowBoxs::OnClickCancelBtn>(this);
  }
  if (m_mask) {
    UGUIPointClickEventListener::Get(m_mask.get())->onClick =
        UGUIPointClickEventListener::VoidDelegate::Bind<&WindowBoxs::OnClickMask>(this);
  }
}

// Sets neither sureAction nor cancelAction; whoever reuses a box must assign those separately or
// the earlier ones stay.
void WindowBoxs::ShowBoxContent(const ConfirmStruct& confirmStruct) {
  if (m_Tips) m_Tips->text = confirmStruct.content;
  m_canClickMask = confirmStruct.canClickMask;
}

std::string WindowBoxs::content() const { return m_Tips ? m_Tips->text : std::string(); }

// The callback runs while the box is still open; the owner hears of the closing afterwards.
void WindowBoxs::OnClickSureBtn(engine::GameObject*, engine::PointerEventData&) {
  if (sureAction) sureAction();
  Close();
}

void WindowBoxs::OnClickCancelBtn(engine::GameObject*, engine::PointerEventData&) {
  if (cancelAction) cancelAction();
  Close();
}

void WindowBoxs::OnClickMask(engine::GameObject*, engine::PointerEventData&) {
  if (m_canClickMask) Close();
}

// The box does not hide or destroy itself. That is left to the onBoxClose handler, and without one
// Close does nothing.
void WindowBoxs::Close() {
  if (onBoxClose) onBoxClose(this);
}

}  // namespace tesmaru
