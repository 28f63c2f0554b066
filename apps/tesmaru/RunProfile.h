#pragma once
// Figures of one run for the performance benchmarks (--profile FILE, docs/performance.md):
// the CPU time the process had used when the first frame of the game scene ended, split
// into the set-up before the first frame, frames that did work and frames that only waited
// (less than kIdleFrameCpu of main-thread CPU besides drawing, which starts with the UI
// building the frame's draw list to compare with the picture shown: they wait for the
// server, a timer or the player, at most drawing a loading animation), and the peak
// resident memory at exit.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace tesmaru::launcher {

class RunProfile {
 public:
  // A frame whose work besides drawing took less main-thread CPU than this only waited.
  static constexpr double kIdleFrameCpu = 0.25e-3;

  explicit RunProfile(std::string path);
  void AttachTo(engine::Engine& engine);
  // Writes the JSON file; false with `error` when it cannot.
  bool Write(std::string& error) const;

 private:
  void FrameStart();
  void DrawStart();
  void DrawEnd();
  void FrameEnd();

  // Frames up to the first game-scene frame, by the scene active when each began.
  struct SceneFrames {
    long working = 0;
    double workingCpu = 0;  // main-thread CPU, drawing included
    double workingDrawCpu = 0;
    long idle = 0;
    double idleCpu = 0;
  };

  // The costliest frames that did work, for where the time went.
  struct FrameCost {
    long frame = 0;
    std::string scene;
    double cpu = 0;  // main-thread CPU, drawing included
    double drawCpu = 0;
  };
  static constexpr size_t kCostliestFrames = 12;

  std::string m_path;
  std::string m_frameScene;
  std::vector<FrameCost> m_costliest;
  std::map<std::string, SceneFrames> m_byScene;
  double m_wallAtMain = 0;
  double m_cpuAtMain = 0;
  double m_threadCpuAtLastFrame = -1;
  double m_threadCpuAtFirstFrame = -1;
  double m_drawStart = 0;
  double m_lastFrameDraw = 0;
  double m_drawCpu = 0;
  double m_workingFramesDrawCpu = 0;
  long m_frames = 0;
  long m_idleFrames = 0;
  double m_idleCpu = 0;
  bool m_reachedGame = false;
  // At the end of the first game-scene frame.
  double m_gameProcessCpu = 0;
  double m_gameThreadCpu = 0;
  double m_gameWallSinceMain = 0;
  double m_gameEpochSeconds = 0;
  long m_gameFrames = 0;
  long m_gameIdleFrames = 0;
  double m_gameIdleCpu = 0;
  double m_gameDrawCpu = 0;
  double m_gameWorkingDrawCpu = 0;
};

}  // namespace tesmaru::launcher
