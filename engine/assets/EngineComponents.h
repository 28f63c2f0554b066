#pragma once
// Registers the engine's own components (canvas, widgets, groups, audio player) under
// their class names, with their public fields as template keys. The game calls it once at
// start, before loading any template.
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace engine
