#pragma once
// The scheduler's record of one started routine: its host, its frames and what it waits
// for. Shared between the coroutine promise and the scheduler; not for game code.
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;

struct RoutineTask {
  enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Predicate };

  uint64_t id = 0;
  Ref<Behaviour> host;
  std::coroutine_handle<> top;     // the outermost frame, owned by the task
  std::coroutine_handle<> resume;  // the innermost suspended frame, resumed next
  WaitKind wait = WaitKind::None;
  double until = 0.0;              // game or real time for the timed waits
  int setFrame = 0;                // frame in which the wait began
  std::function<bool()> ready;     // for Predicate: the wait is over when this is true
  bool running = false;            // inside resume(): frames may not be destroyed now
  bool finished = false;           // the outermost frame has run to its end
  bool stopRequested = false;      // stop at the next suspension
};

}  // namespace engine
