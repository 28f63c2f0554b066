#pragma once
// The scene runtime: loaded scenes, the lifecycle hooks, routines, scheduled calls, the
// clock and deferred destruction. The frame loop (engine/app Engine) calls the Run* steps
// in order; game code reaches it through GameObject, Behaviour, SceneManager and Time.
//
// Lists that hooks may change while they are walked are walked over a snapshot of
// references: objects created during a step wait for the next one, destroyed ones are
// skipped. Destruction and scene switches happen only in RunDeferred.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Transform;

class World {
 public:
  // Becomes the current world (the previous one is restored when this one is destroyed).
  // Starts with one empty active scene named "Untitled".
  World();
  // Destroys every scene (OnDisable and OnDestroyed run) and frees every routine.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code talks to; null when none exists.
  static World* Current();

  // --- frame steps, in the order the frame loop calls them ---------------------------
  // Advances the clock by `unscaledDt` seconds (scaled by the time scale for game time)
  // and counts the frame. `realtime` < 0 means "add unscaledDt to the real-time clock".
  void BeginFrame(double unscaledDt, double realtime = -1.0);
  // OnCreated for behaviours activated since the last call (also those activated by it).
  void RunCreated();
  // Runs every fixed step due from the accumulated game time; `afterEach` runs after the
  // behaviours' FixedUpdate of each step. Returns the number of steps.
  int RunFixedSteps(const std::function<void()>& afterEach = {});
  void RunUpdate();
  // Resumes routines whose wait is over, then runs due scheduled calls.
  void RunResumed();
  void RunLateUpdate();
  // Resumes routines waiting for the end of the frame.
  void RunEndOfFrame();
  // Destroys what Destroy marked (children first), then performs a pending scene switch,
  // advances background loads and runs asset unloads.
  void RunDeferred();
  void SendApplicationPause(bool paused);

  // --- used by the object model --------------------------------------------------------
  Scene& activeScene() { return *m_activeScene; }
  Scene& persistentScene();
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return m_scenes; }

  void Destroy(Object* obj);
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(GameObject* go);
  // Brings the hooks of every behaviour of `go` and below in line with their state.
  void RefreshTree(GameObject* go);
  void RefreshBehaviour(Behaviour* b);
  void OnComponentAdded(Component* c);
  void NotifyParentChanged(GameObject* go);
  void NotifyChildrenChanged(GameObject* parent);
  void BeginInstantiation() { ++m_instantiationDepth; }
  void EndInstantiation();

  RoutineHandle StartRoutine(Behaviour* host, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines(const Behaviour* host);
  bool IsRoutineRunning(RoutineHandle handle) const;
  size_t routineCount() const { return m_tasks.size(); }

  void Invoke(Behaviour* host, Action action, double delay, double interval, bool repeating);
  void CancelInvoke(const Behaviour* host, const Action* action);
  bool IsInvoking(const Behaviour* host, const Action* action) const;

  // --- scenes ---------------------------------------------------------------------------
  void RegisterScene(std::string name, std::function<void(Scene&)> builder);
  bool HasScene(std::string_view name) const;
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  bool LoadSceneImmediate(std::string_view name);
  std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  int AddUnloadHandler(std::function<void()> handler);
  void RemoveUnloadHandler(int id);
  void SetAsyncLoadFrames(int frames) { m_asyncLoadFrames = frames < 1 ? 1 : frames; }

  // --- clock ------------------------------------------------------------------------------
  struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  Clock& clock() { return m_clock; }
  const Clock& clock() const { return m_clock; }

 private:
  struct InvokeEntry {
    uint64_t id;
    Ref<Behaviour> host;
    Action action;
    double due;
    double interval;
    bool repeating;
    bool cancelled = false;
  };
  struct PendingAsyncLoad {
    std::string scene;
    std::shared_ptr<AsyncOperation> op;
  };

  // Every behaviour in the loaded scenes, in scene then tree order.
  std::vector<Ref<Behaviour>> SnapshotBehaviours() const;
  bool CanReceiveFrameCalls(const Behaviour* b) const;
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void SwitchScene(const std::string& name);
  void ResumeTask(RoutineTask* task);
  void FreeTask(uint64_t id);
  bool WaitIsOver(const RoutineTask& task) const;
  void CallHook(Behaviour* b, void (Behaviour::*hook)(), const char* what);

  World* m_previous = nullptr;
  Clock m_clock;
  std::vector<std::unique_ptr<Scene>> m_scenes;
  // Unloaded scenes are kept (empty) so that a Scene* held by game code never dangles.
  std::vector<std::unique_ptr<Scene>> m_unloadedScenes;
  Scene* m_activeScene = nullptr;
  Scene* m_persistentScene = nullptr;
  int m_nextSceneHandle = 1;
  std::map<std::string, std::function<void(Scene&)>, std::less<>> m_builders;
  std::string m_pendingSwitch;
  bool m_hasPendingSwitch = false;
  std::deque<PendingAsyncLoad> m_asyncLoads;
  int m_asyncLoadFrames = 2;
  std::vector<std::shared_ptr<AsyncOperation>> m_unloadOps;
  std::vector<std::pair<int, std::function<void()>>> m_unloadHandlers;
  int m_nextUnloadHandler = 1;

  std::vector<Ref<Behaviour>> m_pendingCreated;
  std::vector<Ref<Object>> m_destroyQueue;
  int m_instantiationDepth = 0;
  std::vector<Ref<GameObject>> m_instantiated;

  std::unordered_map<uint64_t, std::unique_ptr<RoutineTask>> m_tasks;
  std::vector<uint64_t> m_taskOrder;  // start order; ids of freed tasks are dropped lazily
  uint64_t m_nextTaskId = 1;

  std::vector<InvokeEntry> m_invokes;
  uint64_t m_nextInvokeId = 1;
};

}  // namespace engine
