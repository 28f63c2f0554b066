#pragma once
// The board view the whole game is played on, never hidden in the game scene. Its start
// screen starts levels and opens the reward and cash views; its level screen holds the
// 4 × 5 board of phrase characters, the tray of loose ones the player drags back to their
// own cells, the 30-second clock, the hint button and the back button. It also runs the
// timed full-screen advert. Character tiles come from a pool of 25 made once.
#include <string>
#include <vector>

#include "client/ads/AdCompleteType.h"
#include "client/core/MessageManager.h"
#include "client/game/PhraseCharData.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class PointerEventData;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace tesmaru {

class PhraseData;

class MainView : public ViewBase {
 public:
  static constexpr int kMaxRow = 4;
  static constexpr int kMaxColumn = 5;
  static constexpr float kCellWidth = 105.0f;
  static constexpr float kCellHeight = 105.0f;
  static constexpr int kMaxTempCount = 25;
  static constexpr float kTime = 30.0f;
  static constexpr float kRange = 3.0f;
  static constexpr const char* kFrameIconPath = "UI/View/MainView/FrameIcon";
  // The rewarded ad unit of the hint video; the hint is no server claim and pays no coins.
  static constexpr const char* kHintAdUnit = "rv_tesmaru_hint";
  // How long a hinted tile takes to glide from the tray to its cell.
  static constexpr float kHintGlideSeconds = 0.6f;

  static void Bind(engine::FieldBinder<MainView>& b);

  ViewType viewType() const override { return ViewType::MainView; }
  void BeginShow(const Args& args) override;
  void HideView() override;

  // Builds and starts the level of the stored "CurLevel" / "CurTplId".
  void StartLevel();
  // "Msg.MainViewMsg.kRestartLevel": the same level number with a newly drawn phrase row.
  void StartLevel(const MessageManager::Payload& obj);
  // "Msg.MainViewMsg.kReviveLevel": a full clock on the same board.
  void ReviveLevel(const MessageManager::Payload& obj);
  void OnUpdateMoneyMsg(const MessageManager::Payload& objs);

  void InitView();
  void SetupTempList();
  // Asks for the native card on the start screen; while a loading screen is up the card
  // waits for it to close, so that it never covers the loading screen.
  void OnShowNativeAd();
  void OnHideNativeAd();

  void IconBeginDrag(engine::GameObject* go, engine::PointerEventData& data);
  void IconDrag(engine::GameObject* go, engine::PointerEventData& data);
  void IconUp(engine::GameObject* go, engine::PointerEventData& data);
  // The board character whose tile is `go` (the last match), or null.
  PhraseCharData* GetImageData(engine::GameObject* go);

  void OnClickStartBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickTurntableBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickMoneyBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickBackStartBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickBankBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickShareBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickSettingBtn(engine::GameObject* go, engine::PointerEventData& data);
  // The hint: one per level, after a rewarded video watched to its end (the clock stands
  // still meanwhile), the first loose tile glides to its cell.
  void OnClickHintBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickIdiomBookBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnHintVideoCallBack(AdCompleteType curType, const std::string& message);

  int curLevel() const { return m_CurLevel; }
  int curTplId() const { return m_CurTplId; }
  float timeCounter() const { return m_TimeCounter; }
  bool canKeepTime() const { return m_CanKeepTime; }
  bool hintUsed() const { return m_HintUsed; }
  // Hints given on this board since it was made, over all its levels (for the bot and
  // tests: a hint that finishes the level is reset with it by the next StartLevel).
  int hintsGiven() const { return m_HintsGiven; }
  // The idioms of the level being played (or last played), in board order.
  const std::vector<std::string>& levelIdioms() const { return m_LevelIdioms; }
  bool hintGliding() const { return m_HintGliding; }
  const std::vector<PhraseCharData>& phraseCharDatas() const { return m_PhraseCharDatas; }
  const std::vector<engine::Ref<engine::GameObject>>& tempList() const { return m_TempList; }
  const std::vector<engine::Ref<engine::GameObject>>& kuanObjs() const { return m_KuanObjs; }

  engine::Ref<engine::GameObject> m_LevelRoot;
  engine::Ref<engine::Text> m_LevelName;
  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::Transform> m_ImageRoot;
  std::vector<engine::Ref<engine::Transform>> m_SelectedRoots;
  engine::Ref<engine::Slider> m_TimeSlider;
  engine::Ref<engine::Transform> m_StartPosTran;
  engine::Ref<engine::GameObject> m_StartRoot;
  engine::Ref<engine::GameObject> m_StartBtn;
  engine::Ref<engine::GameObject> m_TurntableBtn;
  engine::Ref<engine::GameObject> m_ShareBtn;
  engine::Ref<engine::GameObject> m_BankBtn;
  engine::Ref<engine::GameObject> m_SettingBtn;
  engine::Ref<engine::GameObject> m_ShieldRoot;
  engine::Ref<engine::GameObject> m_MoneyBtn;
  engine::Ref<engine::Text> m_MoneyText;
  engine::Ref<engine::Transform> m_TempRoot;
  engine::Ref<engine::GameObject> m_HintBtn;
  engine::Ref<engine::GameObject> m_IdiomBookBtn;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Routine StartKeepTime();
  engine::Routine PlayFullVideo();
  void KeepTimeTick();
  void FullVideoTick();

  // The row to play: the stored one, else (or when the table lacks it) a fresh draw.
  const PhraseData* ChooseRow();
  void ReturnTiles();
  void BuildBoard(const PhraseData& row);
  void Scatter(int slatNum);
  void ReturnLooseTilesToTray();
  void ShowStartScreen();
  void ShowVersionParts();
  void SetMoneyText();
  void SetTimer(float seconds);
  void ShowViewOverStartScreen(ViewType type);
  // Puts a loose tile in its cell for good; shows the level-passed view when it was the
  // last one.
  void FinishTile(PhraseCharData& d);
  engine::Routine GlideHintTile();
  engine::Routine ShowNativeAdAfterLoading();
  // Stops a glide under way (the level left or started again) and lets the clock run.
  void StopHintGlide();

  int m_CurLevel = 0;
  int m_CurTplId = 0;
  std::vector<PhraseCharData> m_PhraseCharDatas;
  float m_TimeCounter = kTime;
  bool m_CanKeepTime = false;
  std::vector<engine::Ref<engine::GameObject>> m_TempList;  // spare tiles, first in first out
  std::vector<engine::Ref<engine::GameObject>> m_KuanObjs;  // the 20 cell frames
  engine::RoutineHandle m_KeepTimeRoutine;
  engine::RoutineHandle m_FullVideoRoutine;
  std::vector<std::string> m_LevelIdioms;
  bool m_HintUsed = false;
  int m_HintsGiven = 0;
  bool m_HintGliding = false;
  engine::RoutineHandle m_HintRoutine;
  engine::RoutineHandle m_NativeRoutine;
};

}  // namespace tesmaru
