#pragma once
// One scene: a name and its root objects in order. Scenes are made by the SceneManager; the
// persistent scene "DontDestroyOnLoad" holds the survivors. A replaced scene stays valid
// (empty, isLoaded() false) for the rest of the run, so a held Scene* never dangles.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return m_name; }
  // Distinct for every scene loaded during the run.
  int handle() const { return m_handle; }
  bool isLoaded() const { return m_loaded; }
  int rootCount() const { return static_cast<int>(m_roots.size()); }
  GameObject* GetRoot(int index) const;
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string m_name;
  int m_handle;
  bool m_loaded = false;
  std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
