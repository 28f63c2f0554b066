#pragma once
// The launcher's bot: plays the game through the same pointer dispatch a player uses and
// reports what happened. It takes the way in (agrees on the first-launch pop-up, ticks the
// agreements, presses login, authorises in the TapTap stand-in's window, waits for the game
// scene), then plays the levels asked for: presses start, drags each loose tile from its
// tray slot to its cell, closes the level-passed view, revives or restarts a failed level,
// and watches the stand-in's adverts to their end or skips them where they may be
// skipped. On a full run it then goes through the coin economy and the settings: a level
// reward claimed through a rewarded video, the lucky wheel while draws remain, the saving
// pot, the cheapest withdrawal it can afford, the records, the share pop-up, and a logout
// followed by a new login. It records the scenes entered, levels won and lost, adverts by
// kind and outcome, the coins it saw granted and spent, the error-level log lines, and a
// screenshot of each view, notice window and loading screen the first time it is shown.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ScreenshotRecorder.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace tesmaru::launcher {

class Bot {
 public:
  struct Options {
    int levels = 0;
    // Times the bot lets a level's clock run out before playing it (the first levels).
    int losses = 0;
    // After the levels: claim, wheel, pot, withdrawal, records, share, logout, login.
    bool full = false;
    // Game time spent before each drag, as a player looks for the tile's cell.
    double thinkSeconds = 0.0;
    std::string summaryFile;    // empty: no summary
    std::string screenshotDir;  // empty: no screenshots
    double timeoutSeconds = 180.0;  // of game time, for the way in
    // Game time any one wait while playing (for a view, an advert, the board) may take.
    double waitLimitSeconds = 90.0;
  };

  explicit Bot(Options options);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Runs Step in every frame of `engine` and quits it once the bot has finished.
  void AttachTo(engine::Engine& engine);
  // One frame of the bot's work.
  void Step();

  bool finished() const { return m_finished; }
  // 0 when the bot reached its goal, 1 otherwise.
  int exitCode() const { return m_ok ? 0 : 1; }
  // After the run: commits what is pending and fails the run when the player's progress
  // could not be saved (a read-only store, a full disk).
  void CheckProgressSaved();
  const std::vector<std::string>& scenes() const { return m_scenes; }
  std::vector<std::string> errors() const;
  const std::string& failure() const { return m_failure; }
  int levelsWon() const { return m_levelsWon; }
  int levelsLost() const { return m_levelsLost; }
  // True while a rewarded video is on screen: the server pays only for one watched for its
  // minimum time, so a headless run paces those frames in real time.
  bool wantsRealTime() const;

  // Writes the summary file (when one was asked for); false with `error` when it cannot.
  bool WriteSummary(std::string& error) const;
  // Writes final.png (when screenshots were asked for).
  void CaptureFinal();

 private:
  enum class Phase { WayIn, Playing, Finishing, Done };
  // The full run's errands after the levels, in order.
  enum class Errand { Wheel, Pot, Withdraw, Share, IdiomBook, Settings, Done };
  enum class Withdrawal { Choose, Selected, Applied, Done };

  // A tile being dragged one pointer move per step.
  struct Drag {
    bool active = false;
    const engine::GameObject* tile = nullptr;
    engine::Vec2 from;
    engine::Vec2 to;
    int step = 0;
  };

  void TrackScene();
  void ActWayIn();
  bool LoadingShown() const;
  bool Click(engine::GameObject* go, const char* what);

  void ActPlaying();
  // True while an advert is on screen (the bot then only deals with the advert).
  bool ActOnAdverts();
  // Taps the feed card's close button when the card is up; false when there is none.
  bool CloseAdvertCard();
  void StepDrag();
  void TrackAdEvents();
  // Starts the wait for `what` unless it is already the current one.
  void Await(const std::string& what);
  void Finish(bool ok, std::string failure);
  // True while a request is on its way or the screen is locked (a player waits then).
  bool Busy() const;
  // The full run's errands, on the board's start screen; one action per call.
  void ActTour();
  void TourWheel();
  void TourPot();
  void TourWithdraw();
  void TourShare();
  void TourIdiomBook();
  void TourSettings();
  void NextErrand();
  // Taps the start screen's `button` for the errand's view, once; false when it was opened
  // before (and has been closed again: the errand is over) or the button is not there.
  bool OpenErrandView(const engine::Ref<engine::GameObject>* button, const char* what);
  // Records the grant on the reward view and closes it; false when the view is not up.
  bool ActOnRewardView();

  Options m_options;
  engine::Engine* m_engine = nullptr;
  Phase m_phase = Phase::WayIn;
  std::vector<std::string> m_scenes;
  std::unique_ptr<ScreenshotRecorder> m_screens;  // none without a screenshot folder
  mutable std::mutex m_errorMutex;
  std::vector<std::string> m_errors;
  int m_logSink = 0;
  double m_nextActionTime = 0.0;
  double m_loginPressedAt = -1.0;
  bool m_finished = false;
  bool m_ok = false;
  std::string m_failure;
  bool m_progressSaved = true;
  int m_prefsFailedCommits = 0;
  int m_finishFrames = 0;

  bool m_watchable = false;  // a window: real-time pace
  int m_levelsWon = 0;
  int m_levelsLost = 0;
  bool m_successSeen = false;
  bool m_failSeen = false;
  bool m_watchVideoToEnd = false;
  bool m_videoEnded = false;
  std::string m_waitingFor;
  double m_waitSince = 0.0;
  Drag m_drag;
  std::map<const engine::GameObject*, int> m_dragTries;
  double m_startPressedAt = -1.0;
  std::size_t m_adEventsSeen = 0;
  // kind name -> outcome ("shown", "complete", "skipped", ...) -> count
  std::map<std::string, std::map<std::string, int>> m_ads;

  double m_wayInSince = 0.0;
  bool m_revivedThisLevel = false;
  bool m_rewardedOnScreen = false;

  // The full run.
  bool m_levelClaimAsked = false;
  std::string m_rewardSource;  // what the next reward view announces: level, wheel, pot
  bool m_rewardViewSeen = false;
  Errand m_errand = Errand::Wheel;
  bool m_errandViewOpened = false;  // the current errand's view was opened once
  double m_wheelDrawAt = -1.0;      // a draw asked and not yet announced
  int m_wheelMisses = 0;
  bool m_potTried = false;
  Withdrawal m_withdrawal = Withdrawal::Choose;
  int m_withdrawOption = 0;
  std::string m_withdrawName;
  int m_withdrawCoins = 0;
  int m_moneyBeforeWithdrawal = 0;
  int m_selectTries = 0;
  bool m_recordsOpened = false;
  bool m_helpOpened = false;
  bool m_recordsDone = false;
  bool m_shared = false;
  bool m_hintAsked = false;    // the full run taps the hint once
  double m_hintAskedAt = 0.0;  // game time of the last tap on the hint
  int m_hintTries = 0;
  bool m_hintCounted = false;
  int m_hintsBefore = 0;  // the board's hints given when the bot first asked
  int m_hints = 0;             // tiles the hint put in place
  double m_thinkUntil = -1.0;  // the drag waits for this game time; -1: not thinking
  bool m_shareSent = false;  // send tapped on the share sheet
  int m_idiomBookRows = -1;  // idioms the 成语本 listed; -1: not opened
  bool m_logoutPressed = false;
  bool m_loggedOut = false;
  int m_coinsBefore = 0;
  int m_coinsAfter = 0;
  std::vector<int> m_rewardsClaimed;
  std::vector<int> m_wheelSpins;
  int m_potTaken = 0;
  struct WithdrawalRecord {
    int option = 0;
    std::string name;
    int coins = 0;
    bool accepted = false;
  };
  std::vector<WithdrawalRecord> m_withdrawals;
  int m_recordsSeen = -1;  // -1: the records were not opened
};

}  // namespace tesmaru::launcher
