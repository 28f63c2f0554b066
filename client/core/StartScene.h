#pragma once
// The first scene the engine opens ("Start"): one object, "Client", carrying the entry
// object, so that it loads before anything else of the game.
namespace tesmaru {

class StartScene {
 public:
  // Registers the scene's builder with the engine's SceneManager.
  static void Register();
};

}  // namespace tesmaru
