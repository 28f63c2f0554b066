/*
 * Passes each static call on to the World that is current at that moment and keeps no state of its
 * own. Requests such as loading or registering go through Require, which logs an error when no
 * World runs; queries look the World up directly and quietly give false, 0 or nullptr. Either way
 * the caller gets a harmless result instead of a crash.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// `what` is the bare method name, put into the error text; callers must still handle the null
// result.
World* Require(const char* what) {
  World* w = World::Current();
  if (!w) Log::Error(std::string("SceneManager.") + what + " called with no running World");
  return w;
}

}  // namespace

void SceneManager::RegisterScene(std::string name, Builder builder) {
  if (World* w = Require("RegisterScene")) w->RegisterScene(std::move(name), std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) {
  World* w = World::Current();
  return w && w->HasScene(name);
}

bool SceneManager::LoadScene(std::string_view name) {
  World* w = Require("LoadScene");
  return w && w->LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  World* w = Require("LoadSceneAsync");
  return w ? w->LoadSceneAsync(name) : nullptr;
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
  World* w = Require("LoadSceneImmediate");
  return w && w->LoadSceneImmediate(name);
}

Scene* SceneManager::GetActiveScene() {
  World* w = World::Current();
  return w ? &w->activeScene() : nullptr;
}

Scene* SceneManager::GetPersistentScene() {
  World* w = World::Current();
  return w ? &w->persistentScene() : nullptr;
}

int SceneManager::sceneCount() {
  World* w = World::Current();
  return w ? static_cast<int>(w->scenes().size()) : 0;
}

// Valid indices run from 0 to sceneCount() - 1; anything else gives nullptr.
Scene* SceneManager::GetSceneAt(int index) {
  World* w = World::Current();
  if (!w || index < 0 || index >= static_cast<int>(w->scenes().size())) return nullptr;
  return w->scenes()[static_cast<size_t>(index)].get();
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
  World* w = Require("UnloadUnusedAssets");
  return w ? w->UnloadUnusedAssets() : nullptr;
}

// Without a World the handler is dropped and the result is 0.
int SceneManager::AddUnloadUnusedAssetsHandler(std::function<void()> handler) {
  World* w = Require("AddUnloadUnusedAssetsHandler");
  return w ? w->AddUnloadHandler(std::move(handler)) : 0;
}

// Silent without a World, since there is then no registration to remove.
void SceneManager::RemoveUnloadUnusedAssetsHandler(int id) {
  if (World* w = World::Current()) w->RemoveUnloadHandler(id);
}

void SceneManager::SetAsyncLoadFrames(int frames) {
  if (World* w = Require("SetAsyncLoadFrames")) w->SetAsyncLoadFrames(frames);
}

}  // namespace engine
