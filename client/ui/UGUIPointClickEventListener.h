#pragma once
// Lets code attach click, press, release, enter and exit handlers to a UI object without a
// component per button. It takes no drag events, so a drag that starts on a button inside
// a scroll list still scrolls the list.
#include <any>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"

namespace tesmaru {

class UGUIPointClickEventListener : public engine::Behaviour,
                                    public engine::IPointerClickHandler,
                                    public engine::IPointerDownHandler,
                                    public engine::IPointerUpHandler,
                                    public engine::IPointerEnterHandler,
                                    public engine::IPointerExitHandler {
 public:
  using VoidDelegate = engine::Delegate<void(engine::GameObject*, engine::PointerEventData&)>;
  using VoidExDelegate = engine::Delegate<void(engine::GameObject*, engine::PointerEventData&, const std::any&)>;

  // The listener on `go`, added first when it has none; null for a null object.
  static UGUIPointClickEventListener* Get(engine::GameObject* go);

  void SetMsgData(std::any data) { m_Data = std::move(data); }
  const std::any& curData() const { return m_Data; }

  VoidDelegate onClick;
  VoidExDelegate onClickExt;
  VoidDelegate onEnter;
  VoidDelegate onDown;
  VoidDelegate onUp;
  VoidDelegate onExit;
  std::any m_Data;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
};

}  // namespace tesmaru
