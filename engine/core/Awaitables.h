#pragma once
// What a routine can wait for: `co_await WaitForSeconds(1.0f);`. Each is a plain
// description; the routine scheduler decides when the wait is over. Every wait ends at the
// earliest in the next frame's resume step, except WaitForEndOfFrame, which ends after this
// frame's render. A routine may also co_await another Routine (runs it to its end), a
// RoutineHandle (waits until that routine has ended), nullptr (next frame), or anything
// with `bool isDone()` (an object, a pointer or a shared_ptr to it).
#include <functional>
#include <utility>

namespace engine {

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
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

// Resumes in the first resume step, from the next frame on, in which `predicate` is false.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

// Resumes once `isDone` returns true (polled once per frame in the resume step).
struct WaitFor {
  explicit WaitFor(std::function<bool()> done) : isDone(std::move(done)) {}
  std::function<bool()> isDone;
};

}  // namespace engine
