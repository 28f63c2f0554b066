#pragma once
// Registers the template components of the lucky wheel, the reward, share and help views,
// the QR image and the settings view.
#include "engine/assets/ComponentRegistry.h"

namespace tesmaru {

void RegisterWheelShareComponents(engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());

}  // namespace tesmaru
