#pragma once
// The table of live engine objects: each object takes a slot and a generation, and a
// reference to it stays readable (as "none") after the object is gone because the table
// itself is never freed. Main thread only.
#include <cstdint>

namespace engine {

class ObjectRegistry {
 public:
  struct Id {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 is never a live generation
  };

  // Takes a free slot for a new object.
  static Id Acquire();
  // Frees the slot; every reference holding `id` reads as none from now on.
  static void Release(Id id);
  static bool IsAlive(Id id);
  // How many objects are alive (for tests and leak checks).
  static uint32_t LiveCount();
};

}  // namespace engine
