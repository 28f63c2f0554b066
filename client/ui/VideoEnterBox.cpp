/*
 * Wires the start button, then on a click picks the id, closes the box and reports the id.
 * InitData has to supply the default id and callback before the click.
 */
#include "client/ui/VideoEnterBox.h"

#include "client/ui/UGUIEventListener.h"
#include "engine/ui/InputField.h"

namespace tesmaru {

void VideoEnterBox::Bind(engine::FieldBinder<VideoEnterBox>& b) {
  b.Field("videoIdField", &VideoEnterBox::videoIdField).Field("startVideoBtn", &VideoEnterBox::startVideoBtn);
}

void VideoEnterBox::OnCreated() {
  if (startVideoBtn) {
    UGUIEventListener::Get(startVideoBtn.get())->onClick =
        UGUIEventListener::VoidDelegate::Bind<&VideoEnterBox::OnStartVideoBtnClicked>(this);
  }
}

void VideoEnterBox::InitData(const std::string& defaultId, const engine::Delegate<void(std::string)>& callBack) {
  m_defaultId = defaultId;
  m_callBack = callBack;
}

void VideoEnterBox::OnStartVideoBtnClicked(engine::GameObject*, engine::PointerEventData&) {
  // A missing input field counts as nothing typed, so the default id is used.
  const std::string typed = videoIdField ? videoIdField->text : std::string();
  const std::string id = typed.empty() ? m_defaultId : typed;
  // The callback may open another box; this one is closed first.
  const auto callBack = m_callBack;
  // The id and callback are already local copies, so closing the box cannot change them.
  if (onBoxClose) onBoxClose(this);
  if (callBack) callBack(id);
}

}  // namespace tesmaru
