/*
 * Measures a run by reading CPU and wall clocks from four hooks in the engine's frame loop.
 * FrameStart closes the books on the previous frame, sorting it into idle or working by its CPU
 * time without drawing, which DrawStart and DrawEnd have measured. FrameEnd freezes a copy of the
 * totals once, when the game scene is first active at the end of a frame. Write turns that copy
 * and the running frame count into JSON, so AttachTo has to come before the first frame.
 */
#include "RunProfile.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/config/Config.h"
#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace tesmaru::launcher {

namespace {

// The origin depends on the clock: the CPU clocks count from the start of the process or of the
// calling thread, so a single reading is already a total, while a monotonic reading means
// something only as a difference.
double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A "Key:   123 kB" line of /proc/self/status, in kB; -1 when absent.
long StatusKb(std::string_view key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The colon check stops a key from matching a longer name that begins with it. stol skips the
    // padding and stops at the unit: "VmHWM:   5120 kB" gives 5120.
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':')
      return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

}  // namespace

RunProfile::RunProfile(std::string path)
    : m_path(std::move(path)), m_wallAtMain(Seconds(CLOCK_MONOTONIC)), m_cpuAtMain(Seconds(CLOCK_PROCESS_CPUTIME_ID)) {}

// The hooks capture `this`, so the profile has to stay alive and in place for as long as the
// engine may call them.
void RunProfile::AttachTo(engine::Engine& engine) {
  // First of the input systems and last of the end-of-frame ones: between two frame
  // starts lies everything a frame does, deferred work and scene switches included.
  engine.AddSystem(engine::FramePhase::Input, [this] { FrameStart(); }, INT_MIN);
  // Drawing lies between the UI building the frame's draw list (to compare it with the
  // picture shown: the last pre-render system) and the first end-of-frame system.
  engine.AddSystem(engine::FramePhase::PreRender, [this] { DrawStart(); }, engine::UiSystem::kPrepareFrameOrder - 1);
  // Must run before FrameEnd, which adds the drawing time set here to the game totals.
  engine.AddSystem(engine::FramePhase::EndOfFrame, [this] { DrawEnd(); }, INT_MIN);
  engine.AddSystem(engine::FramePhase::EndOfFrame, [this] { FrameEnd(); }, INT_MAX);
}

void RunProfile::FrameStart() {
  const double now = Seconds(CLOCK_THREAD_CPUTIME_ID);
  // The thread clock has run since the main thread began, so this first reading is the whole
  // set-up cost.
  if (m_threadCpuAtFirstFrame < 0) m_threadCpuAtFirstFrame = now;
  if (m_threadCpuAtLastFrame >= 0) {
    const double cpu = now - m_threadCpuAtLastFrame;
    ++m_frames;
    // Once the game scene is reached the breakdown by scene and the costliest list stand still;
    // only the overall counters go on.
    SceneFrames* byScene = m_reachedGame ? nullptr : &m_byScene[m_frameScene];
    // A frame of 3.0 ms with 2.9 ms of drawing leaves 0.1 ms, below the 0.25 ms limit, and is
    // idle; its full 3.0 ms still goes to the idle CPU.
    if (cpu - m_lastFrameDraw < kIdleFrameCpu) {
      ++m_idleFrames;
      m_idleCpu += cpu;
      if (byScene) ++byScene->idle, byScene->idleCpu += cpu;
    } else {
      m_workingFramesDrawCpu += m_lastFrameDraw;
      if (byScene) {
        ++byScene->working, byScene->workingCpu += cpu, byScene->workingDrawCpu += m_lastFrameDraw;
        m_costliest.push_back({m_frames, m_frameScene, cpu, m_lastFrameDraw});
        std::sort(m_costliest.begin(), m_costliest.end(),
                  [](const FrameCost& a, const FrameCost& b) { return a.cpu > b.cpu; });
        // The list is sorted dearest first after each insertion, so it exceeds the limit by one at
        // most and the cheapest entry drops out.
        if (m_costliest.size() > kCostliestFrames) m_costliest.pop_back();
      }
    }
  }
  // Remembered now because the frame is booked at the next FrameStart, when another scene may be
  // active.
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  m_frameScene = scene ? scene->name() : std::string("(none)");
  m_threadCpuAtLastFrame = now;
  m_lastFrameDraw = 0;
}

void RunProfile::DrawStart() { m_drawStart = Seconds(CLOCK_THREAD_CPUTIME_ID); }

void RunProfile::DrawEnd() {
  m_lastFrameDraw = Seconds(CLOCK_THREAD_CPUTIME_ID) - m_drawStart;
  m_drawCpu += m_lastFrameDraw;
}

void RunProfile::FrameEnd() {
  if (m_reachedGame) return;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene || scene->name() != Config::kGameSceneName) return;
  m_reachedGame = true;
  m_gameProcessCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  m_gameThreadCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
  m_gameWallSinceMain = Seconds(CLOCK_MONOTONIC) - m_wallAtMain;
  m_gameEpochSeconds = Seconds(CLOCK_REALTIME);
  // The current frame is booked only at the next FrameStart, so it is added by hand: 40 closed
  // frames give 41. The idle count leaves it out, which makes it a working frame.
  m_gameFrames = m_frames + 1;
  m_gameIdleFrames = m_idleFrames;
  m_gameIdleCpu = m_idleCpu;
  m_gameDrawCpu = m_drawCpu;
  // This frame is the game scene's first picture: its drawing is part of the work.
  m_gameWorkingDrawCpu = m_workingFramesDrawCpu + m_lastFrameDraw;
}

bool RunProfile::Write(std::string& error) const {
  // Rounds to whole microseconds: 0.0123456 s becomes 12346, then 12.346 ms. Adding 0.5 before the
  // cast rounds correctly only for values that are not negative.
  auto ms = [](double s) { return static_cast<long>(s * 1e6 + 0.5) / 1000.0; };
  nlohmann::ordered_json out;
  out["processCpuAtMainMs"] = ms(m_cpuAtMain);
  if (m_reachedGame) {
    nlohmann::ordered_json game;
    game["processCpuMs"] = ms(m_gameProcessCpu);
    game["mainThreadCpuMs"] = ms(m_gameThreadCpu);
    game["setupCpuMs"] = ms(m_threadCpuAtFirstFrame);
    game["frames"] = m_gameFrames;
    game["idleFrames"] = m_gameIdleFrames;
    game["idleFramesCpuMs"] = ms(m_gameIdleCpu);
    game["drawingCpuMs"] = ms(m_gameDrawCpu);
    game["ownWorkDrawingCpuMs"] = ms(m_gameWorkingDrawCpu);
    // CPU of all threads less the main thread's idle frames: 900 ms with 150 ms idle gives 750 ms,
    // set-up included.
    game["ownWorkCpuMs"] = ms(m_gameProcessCpu - m_gameIdleCpu);
    game["wallSinceMainMs"] = ms(m_gameWallSinceMain);
    game["epochSeconds"] = m_gameEpochSeconds;
    nlohmann::ordered_json scenes = nlohmann::ordered_json::object();
    for (const auto& [name, f] : m_byScene) {
      scenes[name] = {{"workingFrames", f.working}, {"workingCpuMs", ms(f.workingCpu)},
                      {"workingDrawingCpuMs", ms(f.workingDrawCpu)}, {"idleFrames", f.idle},
                      {"idleCpuMs", ms(f.idleCpu)}};
    }
    // The first game-scene frame itself is counted under "Game" only in the totals above.
    game["byScene"] = std::move(scenes);
    nlohmann::ordered_json costliest = nlohmann::ordered_json::array();
    for (const FrameCost& f : m_costliest)
      costliest.push_back({{"frame", f.frame}, {"scene", f.scene}, {"cpuMs", ms(f.cpu)}, {"drawingCpuMs", ms(f.drawCpu)}});
    game["costliestWorkingFrames"] = std::move(costliest);
    out["firstGameFrame"] = std::move(game);
  } else {
    // An explicit null tells a reader of the file that the run ended before the game scene.
    out["firstGameFrame"] = nullptr;
  }
  out["frames"] = m_frames;
  out["peakResidentKb"] = StatusKb("VmHWM");
  std::ofstream file(m_path);
  file << out.dump(2) << "\n";
  if (!file) {
    error = "cannot write the profile " + m_path;
    return false;
  }
  return true;
}

}  // namespace tesmaru::launcher
