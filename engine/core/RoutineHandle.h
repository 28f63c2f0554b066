#pragma once
// Names one started routine, for StopRoutine and for awaiting it from another routine.
#include <cstdint>

namespace engine {

struct RoutineHandle {
  uint64_t id = 0;  // 0: no routine (the start was refused)

  bool valid() const { return id != 0; }
  explicit operator bool() const { return valid(); }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
