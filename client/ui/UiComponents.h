#pragma once
// Registers the UI framework's components (listeners, scroll view, notice windows, text
// effects, joystick) under their class names, so templates can add them and bind their
// fields by the classes' own field names. Called once at start, after the engine's own.
#include "engine/assets/ComponentRegistry.h"

namespace tesmaru {

void RegisterUiComponents(engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());

}  // namespace tesmaru
