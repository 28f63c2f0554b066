#pragma once
// A resumable routine (C++20 coroutine) run by the frame loop on behalf of a behaviour:
//
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait when started. It may co_await only the waits
// of Awaitables.h, another Routine, a RoutineHandle, nullptr or a pollable (`isDone()`).
// Write routines as member functions or as functions taking their arguments by value: a
// lambda's captures die with the lambda, before the routine resumes. Stopping a routine
// destroys its frames (and those of the routines it awaits) at once, or, if it is running
// just then, as soon as it next waits.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Awaitables.h"
#include "engine/core/RoutineHandle.h"
#include "engine/core/RoutineTask.h"

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Suspends the routine with `task` waiting as described.
  struct WaitAwaiter {
    RoutineTask::WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h);
    void await_resume() const noexcept {}
  };

  // Runs a nested routine in place; the caller resumes when it has ended.
  struct NestedAwaiter {
    Handle child;  // owned: destroyed with the awaiter, i.e. with the caller's frame
    explicit NestedAwaiter(Handle c) : child(c) {}
    NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    ~NestedAwaiter();
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Logs the exception and ends the whole routine (the awaiting ones included).
    void unhandled_exception() noexcept;

    WaitAwaiter await_transform(WaitForSeconds w) {
      return {RoutineTask::WaitKind::Seconds, w.seconds, {}};
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
      return {RoutineTask::WaitKind::Realtime, w.seconds, {}};
    }
    WaitAwaiter await_transform(WaitForEndOfFrame) {
      return {RoutineTask::WaitKind::EndOfFrame, 0.0, {}};
    }
    WaitAwaiter await_transform(NextFrame) { return {RoutineTask::WaitKind::NextFrame, 0.0, {}}; }
    WaitAwaiter await_transform(std::nullptr_t) {
      return {RoutineTask::WaitKind::NextFrame, 0.0, {}};
    }
    WaitAwaiter await_transform(WaitUntil w) {
      return {RoutineTask::WaitKind::Predicate, 0.0, std::move(w.predicate)};
    }
    WaitAwaiter await_transform(WaitWhile w) {
      auto p = std::move(w.predicate);
      return {RoutineTask::WaitKind::Predicate, 0.0, [p = std::move(p)] { return !p(); }};
    }
    WaitAwaiter await_transform(WaitFor w) {
      return {RoutineTask::WaitKind::Predicate, 0.0, std::move(w.isDone)};
    }
    WaitAwaiter await_transform(RoutineHandle h);
    NestedAwaiter await_transform(Routine&& r) { return NestedAwaiter(r.Release()); }

    // Anything that says when it is done: a pointer or shared_ptr (`p->isDone()`), or an
    // object (`p.isDone()`; an lvalue must outlive the wait, an rvalue is kept here).
    template <typename P>
      requires requires(P& p) { { p->isDone() } -> std::convertible_to<bool>; }
    WaitAwaiter await_transform(P&& p) {
      std::decay_t<P> keep = p;
      return {RoutineTask::WaitKind::Predicate, 0.0, [keep] { return bool(keep->isDone()); }};
    }
    template <typename P>
      requires requires(P& p) { { p.isDone() } -> std::convertible_to<bool>; }
    WaitAwaiter await_transform(P&& p) {
      if constexpr (std::is_lvalue_reference_v<P>) {
        auto* target = &p;
        return {RoutineTask::WaitKind::Predicate, 0.0, [target] { return bool(target->isDone()); }};
      } else {
        auto keep = std::make_shared<std::decay_t<P>>(std::forward<P>(p));
        return {RoutineTask::WaitKind::Predicate, 0.0, [keep] { return bool(keep->isDone()); }};
      }
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is destroyed with its frame.
  ~Routine();

  bool valid() const { return static_cast<bool>(m_handle); }
  // Hands the frame over to the caller (the scheduler or an awaiting routine).
  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  explicit Routine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

}  // namespace engine
