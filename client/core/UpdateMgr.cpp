/*
 * Keeps four lanes of callbacks and calls them when the frame pumps run. Registering, marking,
 * clearing and running are written once as static helpers on a Lane, and the public methods only
 * choose the lane. The running flag links Run and Clear: it tells Clear whether dropped entries
 * must be held until the run is over. Removal marks wait in the lane and are applied at the end of
 * Run.
 */
#include "client/core/UpdateMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace tesmaru {

namespace {

std::string Format(const char* format, const std::string& arg) {
  std::string text(format);
  auto pos = text.find("{0}");
  if (pos != std::string::npos) text.replace(pos, 3, arg);
  return text;
}

}  // namespace

// Compares the callables, not the shared pointers, so an equal action built separately by the
// caller is found. An entry marked for removal still counts until Run takes it out.
bool UpdateMgr::Holds(const ActionList& list, const engine::Action& action) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return *entry == action; });
}

void UpdateMgr::Register(Lane& lane, const engine::Action& action, const char* warningFormat) {
  if (Holds(lane.actions, action)) {
    engine::Log::Warning(Format(warningFormat, action.name()));
    return;
  }
  lane.actions.push_back(std::make_shared<const engine::Action>(action));
}

void UpdateMgr::MarkRemoval(Lane& lane, const engine::Action& action) {
  // An action that is not on the lane leaves no mark; a stray mark would take out a later
  // registration of it.
  if (Holds(lane.actions, action)) lane.removals.push_back(action);
}

void UpdateMgr::Clear(Lane& lane) {
  if (lane.running) {
    lane.retired.insert(lane.retired.end(), lane.actions.begin(), lane.actions.end());
  }
  lane.actions.clear();
}

void UpdateMgr::Run(Lane& lane) {
  lane.running = true;
  const std::size_t n = lane.actions.size();
  // n leaves out what a call appends to the list. The size is read again because a call may Clear
  // the lane, and indexing by the old count alone would then run past the end.
  for (std::size_t i = 0; i < n && i < lane.actions.size(); ++i) {
    std::shared_ptr<const engine::Action> action = lane.actions[i];
    if (*action) (*action)();
  }
  lane.running = false;
  lane.retired.clear();
  for (const auto& removal : lane.removals) {
    // An action marked twice is erased by the first mark; the second finds nothing and is skipped.
    auto it = std::find_if(lane.actions.begin(), lane.actions.end(),
                           [&](const auto& entry) { return *entry == removal; });
    if (it != lane.actions.end()) lane.actions.erase(it);
  }
  lane.removals.clear();
}

void UpdateMgr::RegisterUpdateAction(const engine::Action& action, bool isTimeScale) {
  Register(isTimeScale ? m_timeUpdate : m_update, action, "UpdateAction:{0} is pushed in list");
}

void UpdateMgr::RemoveUpdateAction(const engine::Action& action) {
  MarkRemoval(m_update, action);
  MarkRemoval(m_timeUpdate, action);
}

void UpdateMgr::RegisterFixedUpdateAction(const engine::Action& action) {
  Register(m_fixedUpdate, action, "FixedUpdateAction:{0} is pushed in list");
}

void UpdateMgr::RemoveFixedUpdateAction(const engine::Action& action) { MarkRemoval(m_fixedUpdate, action); }

void UpdateMgr::RegisterLateUpdateAction(const engine::Action& action) {
  Register(m_lateUpdate, action, "UpdateAction:{0} is pushed in list");
}

void UpdateMgr::RemoveLateUpdateAction(const engine::Action& action) { MarkRemoval(m_lateUpdate, action); }

void UpdateMgr::ClearUpdateAction() { Clear(m_update); }
void UpdateMgr::ClearFixedUpdateAction() { Clear(m_fixedUpdate); }
void UpdateMgr::ClearLateUpdateAction() { Clear(m_lateUpdate); }

void UpdateMgr::Update() {
  if (m_pause) return;
  // The pause is tested once per pump, so one set by an action on the plain list still lets the
  // time-scaled list run in this frame.
  Run(m_update);
  Run(m_timeUpdate);
}

void UpdateMgr::FixedUpdate() {
  if (m_pause) return;
  Run(m_fixedUpdate);
}

void UpdateMgr::LateUpdate() {
  if (m_pause) return;
  Run(m_lateUpdate);
}

bool UpdateMgr::HasUpdateAction(const engine::Action& action, bool isTimeScale) const {
  return Holds(isTimeScale ? m_timeUpdate.actions : m_update.actions, action);
}

bool UpdateMgr::HasFixedUpdateAction(const engine::Action& action) const {
  return Holds(m_fixedUpdate.actions, action);
}

bool UpdateMgr::HasLateUpdateAction(const engine::Action& action) const {
  return Holds(m_lateUpdate.actions, action);
}

}  // namespace tesmaru
