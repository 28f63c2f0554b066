#pragma once
// The level-passed view, laid over the board (which has already gone back to its start
// screen). It lists the level's idioms with their pinyin, plays the win sound, hints how many coins are still missing for the next
// cash withdrawal, shows the native advert and, when full-screen placement 4 is due, a
// full-screen video. Its advert button claims the level's reward through a rewarded video
// (the claim shared with the lucky wheel).
#include <memory>
#include <string>
#include <vector>

#include "client/rewards/RewardClaim.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class SuccessView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<SuccessView>& b);

  ViewType viewType() const override { return ViewType::SuccessView; }
  void BeginShow(const Args& args) override;
  void HideView() override;

  void OnShowBanner();
  void ShowFullAd();
  // The reward claim: ad/startVideo, the rewarded video, ad/videoComplete; on success the
  // view closes and the reward view shows the coins granted.
  void RequestPlayAd();
  RewardClaim& claim();

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickShowAdBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickNextBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::GameObject> m_PurePanel;
  engine::Ref<engine::GameObject> m_AdPanel;
  engine::Ref<engine::GameObject> m_ShowAdBtn;
  engine::Ref<engine::GameObject> m_NextBtn;
  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::Text> m_Tip;
  // The level's idioms with their pinyin, one a line, in each panel.
  engine::Ref<engine::Text> m_AdIdiomText;
  engine::Ref<engine::Text> m_PureIdiomText;

  // "画龙点睛  huà lóng diǎn jīng", one line per idiom; an idiom the list lacks stands alone.
  static std::string IdiomLines(const std::vector<std::string>& idioms);

 protected:
  void OnCreated() override;

 private:
  void ShowWithdrawHint();
  void ShowReward(int addMoney);

  std::unique_ptr<RewardClaim> m_claim;
};

}  // namespace tesmaru
