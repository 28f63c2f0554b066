/*
 * Forwards routine and scheduled-call requests to the current World, which does the actual work
 * with this behaviour as the host. With no current World, requests are dropped and queries return
 * false or an empty handle.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() {
  // The world frees routines and scheduled calls when it destroys a behaviour; this covers
  // a behaviour freed some other way, so that nothing keeps running for it.
  if (World* w = World::Current()) {
    w->StopAllRoutines(this);
    w->CancelInvoke(this, nullptr);
  }
}

void Behaviour::SetEnabled(bool value) {
  if (m_enabled == value) return;
  m_enabled = value;
  // The flag is stored first, so the World sees the new value; without a World the flag still
  // changes.
  if (World* w = World::Current()) w->RefreshBehaviour(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  World* w = World::Current();
  return w ? w->StartRoutine(this, std::move(routine)) : RoutineHandle{};
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  // The handle alone picks the routine: this behaviour is not passed on, so nothing here checks
  // that it is the host.
  if (World* w = World::Current()) w->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
  if (World* w = World::Current()) w->StopAllRoutines(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  World* w = World::Current();
  return w && w->IsRoutineRunning(handle);
}

void Behaviour::Invoke(Action action, float delay) {
  if (World* w = World::Current()) w->Invoke(this, std::move(action), delay, 0.0, false);
}

void Behaviour::InvokeRepeating(Action action, float delay, float interval) {
  if (World* w = World::Current()) w->Invoke(this, std::move(action), delay, interval, true);
}

void Behaviour::CancelInvoke() {
  // A null action means all of this behaviour's scheduled calls; the overload below passes one to
  // match instead.
  if (World* w = World::Current()) w->CancelInvoke(this, nullptr);
}

void Behaviour::CancelInvoke(const Action& action) {
  if (World* w = World::Current()) w->CancelInvoke(this, &action);
}

bool Behaviour::IsInvoking() const {
  World* w = World::Current();
  return w && w->IsInvoking(this, nullptr);
}

bool Behaviour::IsInvoking(const Action& action) const {
  World* w = World::Current();
  return w && w->IsInvoking(this, &action);
}

}  // namespace engine
