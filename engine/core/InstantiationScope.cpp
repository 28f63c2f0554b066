/*
 * Tells the current World when a scope opens and closes; without a World both do nothing.
 */
#include "engine/core/InstantiationScope.h"

#include "engine/core/World.h"

namespace engine {

InstantiationScope::InstantiationScope() {
  if (World* w = World::Current()) w->BeginInstantiation();
}

InstantiationScope::~InstantiationScope() {
  if (World* w = World::Current()) w->EndInstantiation();
}

}  // namespace engine
