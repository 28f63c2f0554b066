/*
 * Runs a dialog with a single button and a backdrop that may be locked. OnCreated connects both
 * clicks, ShowBoxContent sets the text and the lock, and Close reports to the owner through
 * onBoxClose.
 */
#include "client/ui/WindowOnlySureBoxs.h"

#include "client/ui/UGUIEventListener.h"
#include "engine/ui/Text.h"

namespace tesmaru {

void WindowOnlySureBoxs::Bind(engine::FieldBinder<WindowOnlySureBoxs>& b) {
  b.Field("m_Tips", &WindowOnlySureBoxs::m_Tips)
      .Field("m_SureBtn", &WindowOnlySureBoxs::m_SureBtn)
      .Field("m_BlackBgBtn", &WindowOnlySureBoxs::m_BlackBgBtn)
      .Field("m_SureText", &WindowOnlySureBoxs::m_SureText);
}

void WindowOnlySureBoxs::OnCreated() {
  if (m_SureBtn) {
    UGUIEventListener::Get(m_SureBtn.get())->onClick =
        UGUIEventListener::VoidDelegate::Bind<&WindowOnlySureBoxs::OnClickSureBtn>(this);
  }
  if (m_BlackBgBtn) {
    UGUIEventListener::Get(m_BlackBgBtn.get())->onClick =
        UGUIEventListener::VoidDelegate::Bind<&WindowOnlySureBoxs::OnClickBlackBgBtn>(this);
  }
}

// m_Force starts as true, so backdrop clicks are ignored until a call here passes false.
void WindowOnlySureBoxs::ShowBoxContent(const std::string& s, bool isForce) {
  if (m_Tips) m_Tips->text = s;
  m_Force = isForce;
}

// Reads the label itself, so a box without one reports an empty text whatever it was given.
std::string WindowOnlySureBoxs::content() const { return m_Tips ? m_Tips->text : std::string(); }

void WindowOnlySureBoxs::OnClickSureBtn(engine::GameObject*, engine::PointerEventData&) {
  if (sureAction) sureAction();
  Close();
}

void WindowOnlySureBoxs::OnClickBlackBgBtn(engine::GameObject*, engine::PointerEventData&) {
  if (!m_Force) Close();
}

// Only notifies; removing the box is up to the handler.
void WindowOnlySureBoxs::Close() {
  if (onBoxClose) onBoxClose(this);
}

}  // namespace tesmaru
