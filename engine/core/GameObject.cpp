/*
 * Builds, searches and walks the object tree. Parents own their children and scenes own their
 * roots, so parent links and returned pointers are plain, non-owning ones. The scene, the
 * effective active state and pending destruction are found by climbing the ancestors on each call,
 * not cached. Creation aborts without a current World; SetActive and AttachComponent report to the
 * World only if there is one.
 */
#include "engine/core/GameObject.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {

World& RequireWorld() {
  World* w = World::Current();
  if (!w) {
    Log::Error("GameObject created with no running World; create an Engine (or World) first");
    std::abort();
  }
  return *w;
}

// Cuts the first segment off `path`: "a/b/c" returns "a" and leaves "b/c". Without a slash the
// whole text is returned and `path` becomes empty.
std::string_view NextSegment(std::string_view& path) {
  size_t slash = path.find('/');
  std::string_view seg = path.substr(0, slash);
  path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  return seg;
}

// Depth-first, the object before its children; an inactive object hides its whole subtree.
GameObject* FindActiveByName(GameObject* go, std::string_view name) {
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (GameObject* f = FindActiveByName(t->GetChild(i)->gameObject(), name)) return f;
  }
  return nullptr;
}

}  // namespace

GameObject::GameObject(std::string name) : m_name(std::move(name)) {
  auto t = std::make_unique<Transform>();
  m_transform = t.get();
  // Linked by hand instead of through AttachComponent, so the World gets no OnComponentAdded for
  // the transform.
  m_transform->m_gameObject = this;
  m_components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children before their parent, components in reverse order with the transform last.
  while (!m_children.empty()) m_children.pop_back();
  while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  World& w = RequireWorld();
  if (!parent) return Create(std::move(name), w.activeScene());
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  GameObject* p = parent->gameObject();
  go->m_parent = p;
  p->m_children.push_back(std::move(owned));
  p->m_transform->Touch();
  go->m_transform->MarkLayoutStale();
  // Comes last, when the child is already linked to its parent and in the list.
  w.NotifyChildrenChanged(p);
  return go;
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
  RequireWorld();
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  go->m_scene = &scene;
  scene.m_roots.push_back(std::move(owned));
  return go;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->m_parent) g = g->m_parent;
  return g->m_scene;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->m_parent)
    if (!g->m_activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (m_activeSelf == value) return;
  bool before = activeInHierarchy();
  m_activeSelf = value;
  // Under an inactive parent the flag changes but the effective state stays false, so the tree
  // needs no refresh.
  if (before != activeInHierarchy()) {
    if (World* w = World::Current()) w->RefreshTree(this);
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_gameObject = this;
  m_components.push_back(std::move(component));
  // The owner is set and the component is in the list before the World hears of it.
  if (World* w = World::Current()) w->OnComponentAdded(c);
}

GameObject* GameObject::Find(std::string_view path) {
  World* w = World::Current();
  if (!w || path.empty()) return nullptr;
  bool rootsOnly = path.front() == '/';
  if (rootsOnly) path.remove_prefix(1);
  // Tested after the leading slash is gone, so "/menu" is a plain root name and "/menu/ok" a
  // nested path.
  bool nested = path.find('/') != std::string_view::npos;
  for (const auto& scene : w->scenes()) {
    if (!scene->isLoaded()) continue;
    for (int i = 0; i < scene->rootCount(); ++i) {
      GameObject* root = scene->GetRoot(i);
      if (!root->activeInHierarchy()) continue;
      if (!nested) {
        if (rootsOnly) {
          if (root->name() == path) return root;
        } else if (GameObject* f = FindActiveByName(root, path)) {
          return f;
        }
        continue;
      }
      std::string_view rest = path;
      std::string_view first = NextSegment(rest);
      if (root->name() != first) continue;
      Transform* t = root->transform()->Find(rest);
      // An object on the way down may be inactive; the search then goes on with the next root.
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
  }
  return nullptr;
}

std::string GameObject::GetPath() const {
  std::string path = m_name;
  for (const GameObject* g = m_parent; g; g = g->m_parent) path = g->m_name + "/" + path;
  return path;
}

bool GameObject::IsPendingDestroy() const {
  for (const GameObject* g = this; g; g = g->m_parent)
    if (g->m_pendingDestroy) return true;
  return false;
}

bool GameObject::VisitTree(bool includeInactive,
                           const std::function<bool(Component*)>& visit) const {
  if (!includeInactive && !activeInHierarchy()) return true;
  for (const auto& c : m_components) {
    if (c->m_pendingDestroy) continue;
    if (!visit(c.get())) return false;
  }
  for (const auto& child : m_children) {
    if (!includeInactive && !child->m_activeSelf) continue;
    // A false from `visit` ends the walk at every level, while a skipped inactive subtree counts
    // as true and lets it continue.
    if (!child->VisitTree(includeInactive, visit)) return false;
  }
  return true;
}

}  // namespace engine
