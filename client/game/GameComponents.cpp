/*
 * Adds four view types to the given registry, each under a string equal to its class name; a
 * further view needs its own line here.
 */
#include "client/game/GameComponents.h"

#include "client/game/FailView.h"
#include "client/game/IdiomBookView.h"
#include "client/game/MainView.h"
#include "client/game/SuccessView.h"

namespace tesmaru {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<MainView>("MainView");
  registry.Register<SuccessView>("SuccessView");
  registry.Register<FailView>("FailView");
  registry.Register<IdiomBookView>("IdiomBookView");
}

}  // namespace tesmaru
