#pragma once
// The login scene's view. The player ticks the agreements and presses login; the TapTap
// user (the cached one, or one from a fresh TapTap login) is checked by the anti-addiction
// kit, and a player who may play now is turned into a game account by tapLogin, after
// which the game scene loads. On first launch it shows the privacy pop-up once.
#include <string>
#include <string_view>

#include "client/core/MessageManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class FirstPopView;
class ProtocolBase;

class LoginView : public engine::Behaviour {
 public:
  // Tips for a TapTap login that did not complete.
  static constexpr std::string_view kLoginCancelledTip = "已取消登录";
  static constexpr std::string_view kLoginFailedTip = "登录失败，请重试";

  static void Bind(engine::FieldBinder<LoginView>& b);
  // Registers the login scene's components (LoginView, FirstPopView, SdkCallback) once.
  static void Register(engine::ComponentRegistry& registry);

  void InitView();

  void OnClickWechatLoginBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickReadAgreementBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickAgreementOneBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickAgreementTwoBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Routine GetCurrent();
  engine::Routine StartWaitForTask();
  void StartCheck(const std::string& userIdentifier);
  void CheckPlayerCanPlay(const MessageManager::Payload& objs);
  void OnSdkCallBackMsg(const MessageManager::Payload& objs);

  void WechatOpenIdLogin(const std::string& objectId, const std::string& avatarStr, const std::string& nickName);
  void WechatOpenIdLoginResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);

  std::string GetImei();
  std::string GetOaid();
  std::string GetAndroidId();

  void EnterGame();
  void GotoGameScene();
  // Finishes the change to the game scene; runs after this view is gone, so it holds no
  // reference to it.
  static void LoadGameSceneCallBack();

  bool agreementTicked() const;
  const std::string& tapObjectId() const { return m_tapObjectId; }

  engine::Ref<engine::GameObject> m_WechatLoginBtn;
  engine::Ref<engine::GameObject> m_ReadAgreementBtn;
  engine::Ref<engine::GameObject> m_CheckIcon;
  engine::Ref<engine::GameObject> m_AgreementOneBtn;
  engine::Ref<engine::GameObject> m_AgreementTwoBtn;
  engine::Ref<FirstPopView> m_FirstPopView;

 protected:
  void Awake() override;
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  std::string m_tapObjectId;
  std::string m_nickName;
  std::string m_avatarUrl;
};

}  // namespace tesmaru
