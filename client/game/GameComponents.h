#pragma once
// Registers the gameplay views (board, level passed, level failed) under their class
// names for their templates. Called once at start, after the UI framework's own.
#include "engine/assets/ComponentRegistry.h"

namespace tesmaru {

void RegisterGameComponents(engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());

}  // namespace tesmaru
