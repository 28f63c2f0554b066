#pragma once
// What a field needs while a template instance is being bound: the instance's nodes by
// path, the registered component types, and the asset lookups.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetResolver.h"

namespace engine {

class Component;
class ComponentRegistry;
class GameObject;
class Sprite;

class BindContext {
 public:
  using NodeMap = std::map<std::string, GameObject*, std::less<>>;
  // `nodes` maps each node's path below the root ("" for the root) to its object. When
  // only checking a template the objects are null: paths and type names are still checked.
  BindContext(const ComponentRegistry& registry, const AssetResolver& resolver,
              const NodeMap& nodes, bool hasObjects)
      : m_registry(registry), m_resolver(resolver), m_nodes(nodes), m_hasObjects(hasObjects) {}

  // Splits "@path[:Type]"; false (with `error`) when the text is not a reference.
  static bool SplitReference(std::string_view text, std::string_view& path,
                             std::string_view& type, std::string& error);

  // Whether `text` has the form "atlas|sprite".
  static bool IsSpriteText(std::string_view text, std::string& error);
  // The node at `path`; false with `error` when there is none.
  bool FindNode(std::string_view path, GameObject*& out, std::string& error) const;
  // The first component on `node` of the registered type `typeName`.
  bool FindComponent(GameObject* node, std::string_view typeName, Component*& out,
                     std::string& error) const;
  std::shared_ptr<Asset> FindAsset(std::string_view assetPath, std::string& error) const;
  // "atlas|sprite".
  std::shared_ptr<Sprite> FindSprite(std::string_view text, std::string& error) const;

  const ComponentRegistry& registry() const { return m_registry; }
  // False while a template is only being checked: nothing exists to point at.
  bool hasObjects() const { return m_hasObjects; }

 private:
  const ComponentRegistry& m_registry;
  const AssetResolver& m_resolver;
  const NodeMap& m_nodes;
  bool m_hasObjects;
};

}  // namespace engine
