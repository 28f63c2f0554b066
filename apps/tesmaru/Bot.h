#pragma once
// The launcher's bot: plays the game through the same pointer dispatch a player uses and
// reports what happened. This part takes the way in: it agrees on the first-launch
// pop-up, ticks the agreements, presses login, authorises in the TapTap stand-in's window
// and waits for the game scene (a returning player goes there by itself). It records the
// scenes entered, the error-level log lines, and writes a screenshot of each view, notice
// window and loading screen the first time it is shown.
#include <mutex>
#include <set>
#include <string>
#include <vector>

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
    double timeoutSeconds = 180.0;  // of game time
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

  // Writes the summary file (when one was asked for); false with `error` when it cannot.
  bool WriteSummary(std::string& error) const;
  // Writes final.png (when screenshots were asked for).
  void CaptureFinal();

 private:
  enum class Phase { WayIn, Finishing, Done };

  void TrackScene();
  void TakeScreenshots();
  void Shot(const std::string& name);
  void ActWayIn();
  bool LoadingShown() const;
  bool Click(engine::GameObject* go, const char* what);
  void Finish(bool ok, std::string failure);

  Options m_options;
  engine::Engine* m_engine = nullptr;
  Phase m_phase = Phase::WayIn;
  std::vector<std::string> m_scenes;
  std::set<std::string> m_shot;
  mutable std::mutex m_errorMutex;
  std::vector<std::string> m_errors;
  int m_logSink = 0;
  double m_nextActionTime = 0.0;
  double m_loginPressedAt = -1.0;
  bool m_finished = false;
  bool m_ok = false;
  std::string m_failure;
  int m_finishFrames = 0;
};

}  // namespace tesmaru::launcher
