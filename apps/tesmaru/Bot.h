#pragma once
// The launcher's bot: plays the game through the same pointer dispatch a player uses and
// reports what happened. It takes the way in (agrees on the first-launch pop-up, ticks the
// agreements, presses login, authorises in the TapTap stand-in's window, waits for the game
// scene), then plays the levels asked for: presses start, drags each loose tile from its
// tray slot to its cell, closes the level-passed view, revives or restarts a failed level,
// and watches the stand-in's adverts to their end or skips them where they may be
// skipped. It records the scenes entered, levels won and lost, adverts by kind and
// outcome, the error-level log lines, and a screenshot of each view, notice window and
// loading screen the first time it is shown.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ScreenshotRecorder.h"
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
  const std::vector<std::string>& scenes() const { return m_scenes; }
  std::vector<std::string> errors() const;
  const std::string& failure() const { return m_failure; }
  int levelsWon() const { return m_levelsWon; }
  int levelsLost() const { return m_levelsLost; }

  // Writes the summary file (when one was asked for); false with `error` when it cannot.
  bool WriteSummary(std::string& error) const;
  // Writes final.png (when screenshots were asked for).
  void CaptureFinal();

 private:
  enum class Phase { WayIn, Playing, Finishing, Done };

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
};

}  // namespace tesmaru::launcher
