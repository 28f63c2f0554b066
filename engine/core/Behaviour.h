#pragma once
// A component that takes part in the frame loop: an enabled flag, the lifecycle hooks, its
// routines and its scheduled calls.
//
// Hooks, in order, for each behaviour:
//   Awake       once, when the object is created or its scene loads, if active in the
//               hierarchy (else on its first activation); also for a disabled behaviour
//   OnEnable    each time it becomes enabled and active in the hierarchy
//   OnCreated   once, on its first activation: at the start of the next frame, before its
//               first Update (so a call that creates or shows it has returned first)
//   FixedUpdate per fixed step; Update per frame; LateUpdate per frame after all Updates
//   OnDisable   each time it stops being enabled and active (also before destruction)
//   OnDestroyed once, when destroyed (children before parents), if it was ever awake
// A behaviour gets no frame calls before its OnCreated, nor once Destroy was called on it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return m_enabled; }
  // Enabling runs OnEnable (and Awake first if needed) when the object is active;
  // disabling runs OnDisable. A disabled behaviour's routines keep running.
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy (OnEnable has run).
  bool isActiveAndEnabled() const { return m_onEnabled; }

  // Starts `routine` hosted by this behaviour and runs it up to its first wait. Refused
  // (logged, invalid handle, frame freed) while the object is inactive. Routines stop when
  // the host is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Calls `action` once after `delay` seconds of game time (in the resume step of the first
  // frame that reaches it). Scheduled calls keep running while the object is inactive and
  // are cancelled when this behaviour is destroyed.
  void Invoke(Action action, float delay);
  // Calls `action` after `delay`, then every `interval` seconds (at most once per frame).
  void InvokeRepeating(Action action, float delay, float interval);
  void CancelInvoke();
  // Cancels every scheduled call equal to `action` (same receiver and method).
  void CancelInvoke(const Action& action);
  bool IsInvoking() const;
  bool IsInvoking(const Action& action) const;

 protected:
  Behaviour() { m_isBehaviour = true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnCreated() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // This object's parent changed (also called for every descendant).
  virtual void OnTransformParentChanged() {}
  // A child was added, removed or moved in sibling order.
  virtual void OnTransformChildrenChanged() {}

 private:
  friend class World;
  bool m_enabled = true;
  bool m_awoken = false;        // Awake has run
  bool m_onEnabled = false;     // OnEnable has run and OnDisable has not run since
  bool m_startQueued = false;   // waiting for its OnCreated
  bool m_started = false;       // OnCreated has run
  bool m_destroyedHookRun = false;
};

}  // namespace engine
