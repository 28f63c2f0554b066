/*
 * Passes a single type, LoadingUIRoot, to the registry the caller supplies.
 */
#include "client/scenes/SceneComponents.h"

#include "client/scenes/LoadingUIRoot.h"

namespace tesmaru {

void RegisterSceneComponents(engine::ComponentRegistry& registry) { registry.Register<LoadingUIRoot>("LoadingUIRoot"); }

}  // namespace tesmaru
