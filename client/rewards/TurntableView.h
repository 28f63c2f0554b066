#pragma once
// The lucky wheel. Its draw button spends one of the player's draws: the server takes the
// draw and names a rewarded video (a full-screen video is asked for alongside), the video
// is watched and claimed, and the coins of the claim decide where the pointer comes to rest
// after ten full turns. Then the wheel closes and the reward view shows the coins.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "client/rewards/RewardClaim.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
class Transform;
class Tween;
}  // namespace engine

namespace tesmaru {

class TurntableView : public ViewBase {
 public:
  static constexpr int kRound = 10;              // full turns of every spin
  static constexpr float kSpinSeconds = 1.5f;    // the turn itself
  static constexpr float kSpinDelaySeconds = 0.5f;
  static constexpr const char* kLuckDrawPath = "ad/luckyDraw";

  // Degrees from the pointer's rest position, counter-clockwise, both ends possible.
  struct AngleRange {
    int min;
    int max;
  };
  // The prize band the pointer stops in for the coins of a draw.
  static AngleRange AngleRangeFor(int addMoney);
  // A whole angle drawn uniformly from AngleRangeFor(addMoney) with the engine's generator.
  static int ChooseAngle(int addMoney);

  TurntableView();
  static void Bind(engine::FieldBinder<TurntableView>& b);

  ViewType viewType() const override { return ViewType::TurntableView; }
  void BeginShow(const Args& args) override;
  void HideView() override;
  void InitView();

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickRewardBtn(engine::GameObject* go, engine::PointerEventData& data);

  // Sends the draw: a rewarded-video claim whose opening request is ad/luckyDraw.
  void RequestLuckDraw();
  void ShowFullAd();
  // Turns the pointer to `angle` + kRound full turns over `time` seconds after the delay;
  // at the end the wheel closes and the reward view opens with the coins of the draw.
  void RotPointer(float angle, float time);

  bool turntabling() const { return m_Turntabling; }
  int addMoney() const { return m_AddMoney; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_RewardBtn;
  engine::Ref<engine::Transform> m_PointerTran;
  engine::Ref<engine::Text> m_TurntableNumText;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // The draw's answer named a video: the draws left go to the player's record and label.
  void OnLuckDrawOpened(const nlohmann::json& answer);
  void OnClaimed(int addMoney);
  void OnSpinEnded();
  void SetCounterLabel(int value);

  RewardClaim m_claim;

  int m_AddMoney = 0;
  bool m_Turntabling = false;
  std::shared_ptr<engine::Tween> m_spin;
};

}  // namespace tesmaru
