#pragma once
// What a routine can wait for: `co_await WaitForSeconds(1.0f);`. Each is a plain
// description; the routine scheduler decides when the wait is over. Every wait ends at the
// earliest in the next frame's resume step, except WaitForEndOfFrame, which ends after this
// frame's render. A routine may also co_await another Routine (runs it to its end), a
// RoutineHandle (waits until that routine has ended), nullptr (next frame), or anything
// with `bool isDone()` (an object, a pointer or a shared_ptr to it).
//
// A predicate lambda written inside the co_await may capture only this, pointers and
// numbers; anything else must be a named lambda (a GCC 12 fault, refused at compile time
// here). The same holds for lambdas passed to any call inside a co_await expression.
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// GCC 12 miscompiles a lambda temporary written inside a co_await expression when its
// captures are not trivially copyable (a shared_ptr, a string): it is moved from the wrong
// address and destroyed twice. Such callables must be named first and passed as lvalues.
template <typename F>
constexpr void CheckAwaitCallable() {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_copyable_v<std::remove_cvref_t<F>>,
                "a lambda capturing non-trivial values (shared_ptr, string, ...) written inside "
                "co_await is miscompiled by GCC 12: name it first (auto ready = [op] { return "
                "op->isDone(); }; co_await WaitUntil(ready);) or capture only this, pointers and "
                "numbers");
}
}  // namespace detail

// Waits this many seconds of scaled game time; never ends while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};

// Waits this many seconds of unscaled real time.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};

// Resumes after this frame has been rendered, before deferred destruction.
struct WaitForEndOfFrame {};

// Resumes in the next frame's resume step (the same as co_await nullptr).
struct NextFrame {};

// Resumes in the first resume step, from the next frame on, in which `predicate` is true.
struct WaitUntil {
  template <typename F>
    requires std::is_invocable_r_v<bool, std::remove_cvref_t<F>&>
  explicit WaitUntil(F&& f) : predicate(std::forward<F>(f)) {
    detail::CheckAwaitCallable<F>();
  }
  std::function<bool()> predicate;
};

// Resumes in the first resume step, from the next frame on, in which `predicate` is false.
struct WaitWhile {
  template <typename F>
    requires std::is_invocable_r_v<bool, std::remove_cvref_t<F>&>
  explicit WaitWhile(F&& f) : predicate(std::forward<F>(f)) {
    detail::CheckAwaitCallable<F>();
  }
  std::function<bool()> predicate;
};

// Resumes once `isDone` returns true (polled once per frame in the resume step).
struct WaitFor {
  template <typename F>
    requires std::is_invocable_r_v<bool, std::remove_cvref_t<F>&>
  explicit WaitFor(F&& f) : isDone(std::forward<F>(f)) {
    detail::CheckAwaitCallable<F>();
  }
  std::function<bool()> isDone;
};

}  // namespace engine
