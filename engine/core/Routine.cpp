/*
 * Suspends and resumes coroutines through a shared RoutineTask, whose resume handle names the
 * coroutine to continue next. A wait stores its condition there, a nested routine moves the handle
 * to the child, and finishing moves it back to the parent or marks the task finished.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Routine::WaitAwaiter::await_suspend(Handle h) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  task->wait = kind;
  task->resume = h;
  task->ready = std::move(ready);
  World* w = World::Current();
  // Without a World the clock counts as zero.
  const World::Clock* clock = w ? &w->clock() : nullptr;
  task->setFrame = clock ? clock->frameCount : 0;
  if (kind == RoutineTask::WaitKind::Seconds) {
    // The wait becomes an absolute deadline: 2 seconds begun at time 10 end at 12.
    task->until = (clock ? clock->time : 0.0) + seconds;
  } else if (kind == RoutineTask::WaitKind::Realtime) {
    task->until = (clock ? clock->realtime : 0.0) + seconds;
  }
}

Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
  promise_type& p = child.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  if (p.task) {
    p.task->resume = child;
    p.task->wait = RoutineTask::WaitKind::None;
  }
  // Returning the child's handle starts it at once in place of the parent.
  return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A stopped task must not run its parent any further, so control goes back to whoever resumed
  // it.
  if (p.task && p.task->stopRequested) return std::noop_coroutine();
  if (p.continuation) {
    if (p.task) p.task->resume = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("Routine stopped by an exception: " + what);
  // The exception is not passed to the parent; this flag ends the whole chain instead.
  if (task) task->stopRequested = true;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle h) {
  uint64_t id = h.id;
  // Captures the id by value and asks the World again at each check; with no World the wait counts
  // as over.
  return {RoutineTask::WaitKind::Predicate, 0.0, [id] {
            World* w = World::Current();
            return !w || !w->IsRoutineRunning(RoutineHandle{id});
          }};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (m_handle) m_handle.destroy();
    m_handle = std::exchange(o.m_handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

}  // namespace engine
