#pragma once
// The share pop-up: the player's share address as a QR code, redrawn on every showing,
// and a button that sends the address to WeChat through the native SDK.
#include <string>

#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class CreatQR;

class SharePopView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<SharePopView>& b);

  ViewType viewType() const override { return ViewType::SharePopView; }
  void BeginShow(const Args& args) override;
  void InitView();

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnSendWxShareMsg(engine::GameObject* go, engine::PointerEventData& data);

  // "Tesmaru| 玩游戏,赢红包！|" followed by the share address.
  static std::string ShareMessage(const std::string& shareUrl);

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_ShareBtn;
  engine::Ref<CreatQR> m_QrImg;

 protected:
  void OnCreated() override;
};

}  // namespace tesmaru
