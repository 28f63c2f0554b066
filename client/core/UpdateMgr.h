#pragma once
// Per-frame dispatcher for plain (non-component) managers: the entry object forwards the
// engine's frame, physics-step and late-frame calls to Update, FixedUpdate and LateUpdate,
// and each pump runs the actions registered on its list, in registration order.
//
// Deferred removal: a Remove*Action call only marks the action; it is taken out of its
// list at the end of that list's next run. So an action removed from inside a run (itself
// or another) is still called in that run, and one removed between frames is called once
// more in the next frame. An action added during a run is first called in the next run.
// While paused nothing runs and the marks stay pending until the first run after the pause.
#include <memory>
#include <vector>

#include "client/core/Singleton.h"
#include "engine/core/Delegate.h"

namespace tesmaru {

class UpdateMgr : public Singleton<UpdateMgr> {
 public:
  // Appends to the plain list, or to the time-scaled list when `isTimeScale`. An action
  // already on that list is refused with a warning.
  void RegisterUpdateAction(const engine::Action& action, bool isTimeScale = false);
  // Marks the action for removal from the plain and from the time-scaled list, from each
  // one that holds it.
  void RemoveUpdateAction(const engine::Action& action);
  void RegisterFixedUpdateAction(const engine::Action& action);
  void RemoveFixedUpdateAction(const engine::Action& action);
  void RegisterLateUpdateAction(const engine::Action& action);
  void RemoveLateUpdateAction(const engine::Action& action);

  // Empty the plain, fixed and late lists at once (not the time-scaled list and not the
  // pending removals). Clearing a list from inside its own run ends that run.
  void ClearUpdateAction();
  void ClearFixedUpdateAction();
  void ClearLateUpdateAction();

  void Update();
  void FixedUpdate();
  void LateUpdate();

  bool pauseState() const { return m_pause; }
  void setPauseState(bool pause) { m_pause = pause; }
  // Stored only; no pump reads it.
  int timeScale() const { return m_timeScale; }
  void setTimeScale(int scale) { m_timeScale = scale; }

  // Whether a list holds the action (for diagnostics and tests).
  bool HasUpdateAction(const engine::Action& action, bool isTimeScale = false) const;
  bool HasFixedUpdateAction(const engine::Action& action) const;
  bool HasLateUpdateAction(const engine::Action& action) const;

 protected:
  friend class Singleton<UpdateMgr>;
  UpdateMgr() = default;

 private:
  // Entries are shared so that a call in progress keeps its callable alive whatever the
  // action does to the list.
  using ActionList = std::vector<std::shared_ptr<const engine::Action>>;
  using RemoveList = std::vector<engine::Action>;

  struct Lane {
    ActionList actions;
    RemoveList removals;
    bool running = false;
    ActionList retired;  // what a Clear during the run took away, released after it
  };

  static bool Holds(const ActionList& list, const engine::Action& action);
  static void Register(Lane& lane, const engine::Action& action, const char* warningFormat);
  static void MarkRemoval(Lane& lane, const engine::Action& action);
  static void Clear(Lane& lane);
  static void Run(Lane& lane);

  bool m_pause = false;
  int m_timeScale = 1;
  Lane m_update;
  Lane m_timeUpdate;
  Lane m_fixedUpdate;
  Lane m_lateUpdate;
};

}  // namespace tesmaru
