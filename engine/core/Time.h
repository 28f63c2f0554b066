#pragma once
// The engine clock as seen by game code, advanced by the frame loop. Inside FixedUpdate,
// deltaTime is the fixed step. Headless runs advance every value by the exact step given.
namespace engine {

class Time {
 public:
  // Scaled game time since start, in seconds.
  static double time();
  // Scaled seconds of this frame (fixedDeltaTime inside a fixed step).
  static float deltaTime();
  static float unscaledDeltaTime();
  // Unscaled seconds since start, summed over frames.
  static double unscaledTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // 1 runs at real speed, 0 freezes game time (real-time waits still advance).
  static float timeScale();
  static void SetTimeScale(float scale);
  static double realtimeSinceStartup();
  // Frames begun since start (the first frame is 1).
  static int frameCount();
  // True while the frame loop runs the fixed steps.
  static bool inFixedTimeStep();
};

}  // namespace engine
