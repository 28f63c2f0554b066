#pragma once
// A background operation (a scene load, an asset unload) that advances over frames: poll
// `isDone()` / `progress()`, or co_await a shared_ptr to it from a routine.
#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  bool isDone() const { return m_done; }
  // 0 to 1; a scene load holds at 0.9 until it is allowed to activate, then reaches 1.
  float progress() const { return m_progress; }
  // While false, a finished scene load waits before replacing the current scene.
  bool allowSceneActivation() const { return m_allowActivation; }
  void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }
  // Called once when the operation completes (at once if it already has).
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

 private:
  friend class World;
  void Complete();
  bool m_done = false;
  bool m_allowActivation = true;
  float m_progress = 0.0f;
  int m_framesRun = 0;
  std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

}  // namespace engine
