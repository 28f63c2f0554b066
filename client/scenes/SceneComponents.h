#pragma once
// Registers the scene layer's components (the loading screen) under their class names, so
// templates can add them and bind their fields. Called once at start.
#include "engine/assets/ComponentRegistry.h"

namespace tesmaru {

void RegisterSceneComponents(engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());

}  // namespace tesmaru
