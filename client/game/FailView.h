#pragma once
// The level-failed view, laid over the level screen when the clock runs out. In the ad
// version a fully watched video revives the level (a full clock on the same board) and
// anything else restarts it with a new phrase row; without adverts the only way on is a
// restart. The board hears the outcome before the view closes.
#include <string>

#include "client/ads/AdCompleteType.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class FailView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<FailView>& b);

  ViewType viewType() const override { return ViewType::FailView; }
  void BeginShow(const Args& args) override;
  void HideView() override;

  void OnShowBanner();
  void OnReviveFullAdCallBack(AdCompleteType curType, const std::string& message);

  void OnClickReviveBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickSkipBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickPureReviveBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::GameObject> m_ReviveBtn;
  engine::Ref<engine::GameObject> m_SkipBtn;
  engine::Ref<engine::GameObject> m_PureReviveBtn;
  engine::Ref<engine::GameObject> m_PurePanel;
  engine::Ref<engine::GameObject> m_AdPanel;

 protected:
  void OnCreated() override;

 private:
  void Restart();
};

}  // namespace tesmaru
