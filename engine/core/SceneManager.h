#pragma once
// Scenes by name: builders registered once, scene switches at the end of the frame, and
// background loads that finish over several frames. Static calls into the running World.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace engine {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers (or replaces) the builder that fills a new scene named `name`.
  static void RegisterScene(std::string name, Builder builder);
  static bool HasScene(std::string_view name);

  // Replaces the active scene at the end of this frame: its objects are destroyed (their
  // OnDisable/OnDestroyed run), persistent objects stay, the new scene is built and its
  // active objects get Awake/OnEnable, then OnCreated before their first Update. False
  // (and an error logged) for an unknown name.
  static bool LoadScene(std::string_view name);
  // The same switch, done across frames: progress rises to 0.9, then the scene replaces the
  // active one at the end of a frame and the operation is done. Null for an unknown name.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Switches at once. For starting the first scene and for tools; never from a hook.
  static bool LoadSceneImmediate(std::string_view name);

  static Scene* GetActiveScene();
  // The scene that holds the objects marked to survive scene changes.
  static Scene* GetPersistentScene();
  static int sceneCount();  // loaded scenes, the persistent one included
  static Scene* GetSceneAt(int index);

  // Runs the unload handlers at the end of this frame; done then.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  // Registers what the asset layer does to drop unreferenced assets; returns an id.
  static int AddUnloadUnusedAssetsHandler(std::function<void()> handler);
  static void RemoveUnloadUnusedAssetsHandler(int id);

  // How many frames a background load takes before it activates (at least 1; default 2).
  static void SetAsyncLoadFrames(int frames);
};

}  // namespace engine
