#pragma once
// Registers the withdrawal, withdrawal-records and saving-pot views and their items, so
// that their templates can be instantiated.
#include "engine/assets/ComponentRegistry.h"

namespace tesmaru {

void RegisterCashComponents(engine::ComponentRegistry& registry = engine::ComponentRegistry::Global());

}  // namespace tesmaru
